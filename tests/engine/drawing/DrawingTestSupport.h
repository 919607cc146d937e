// Shared set-up of the drawing tests: a clean engine on the null backend, a folder of pictures
// made by the test, and helpers to draw a node and read its vertices.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/DrawList.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/NullBackend.h"
#include "engine/TextureCache.h"

namespace drawing_test {

inline void appendBigEndian(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char((v >> shift) & 0xff));
}

inline uint32_t crc32(const std::string& bytes) {
    uint32_t c = 0xffffffffu;
    for (unsigned char b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xffffffffu;
}

inline void appendChunk(std::string& png, const std::string& type, const std::string& data) {
    appendBigEndian(png, uint32_t(data.size()));
    const std::string body = type + data;
    png += body;
    appendBigEndian(png, crc32(body));
}

// A complete RGBA PNG of `width` x `height` transparent pixels (stored, uncompressed zlib blocks),
// readable by any decoder.
inline std::string makePng(uint32_t width, uint32_t height) {
    std::string raw;
    for (uint32_t y = 0; y < height; ++y) {
        raw.push_back('\0');  // no filter
        raw.append(size_t(width) * 4, '\0');
    }
    std::string z = "\x78\x01";
    size_t at = 0;
    do {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        z.push_back(at + n >= raw.size() ? '\x01' : '\x00');  // the last block is marked final
        z.push_back(char(n & 0xff));
        z.push_back(char(n >> 8));
        z.push_back(char(~n & 0xff));
        z.push_back(char((~n >> 8) & 0xff));
        z.append(raw, at, n);
        at += n;
    } while (at < raw.size());
    uint32_t a = 1, b = 0;
    for (unsigned char ch : raw) {
        a = (a + ch) % 65521;
        b = (b + a) % 65521;
    }
    appendBigEndian(z, b << 16 | a);

    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    appendBigEndian(header, width);
    appendBigEndian(header, height);
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, no interlace
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", z);
    appendChunk(png, "IEND", "");
    return png;
}

// Names parameterised cases after their `name` field.
struct CaseName {
    template <class T>
    std::string operator()(const ::testing::TestParamInfo<T>& c) const {
        return c.param.name;
    }
};

// A clean Director, texture cache, file record and label cache on the null backend, with the
// resources folder replaced by a fresh folder of the test's own files.
class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::getInstance()->reset();
        engine::TextureCache::getInstance()->reset();
        engine::Label::clearCache();
        renderer_ = engine::installNullBackend();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string leaf = "kelo-drawing-" + std::to_string(getpid()) + "-" + info->test_suite_name() + "-" + info->name();
        for (char& ch : leaf)
            if (ch == '/') ch = '_';
        dir_ = std::filesystem::temp_directory_path() / leaf;
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        engine::FileUtils::getInstance()->reset();
        engine::FileUtils::getInstance()->setSearchPaths({dir_.string()});
    }

    void TearDown() override {
        engine::TextureCache::getInstance()->reset();
        engine::Director::getInstance()->reset();
        engine::Label::clearCache();
        engine::FileUtils::getInstance()->reset();
        std::filesystem::remove_all(dir_);
    }

    // Writes `bytes` as resource `name`; returns its full path.
    std::string writeFile(const std::string& name, const std::string& bytes) {
        const std::filesystem::path p = dir_ / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    std::string writePng(const std::string& name, uint32_t w, uint32_t h) { return writeFile(name, makePng(w, h)); }

    engine::NullRenderer* renderer_ = nullptr;
    std::filesystem::path dir_;
};

// The drawing of `root` and its subtree as the frame would have it, from the design screen.
inline engine::DrawList drawOf(engine::Node* root) {
    engine::DrawList list;
    root->visit(list, engine::AffineTransform(), 255, engine::Color3B::WHITE);
    return list;
}

// Every triangle's vertices of a list, in order.
inline std::vector<engine::Vertex> triangleVertices(const engine::DrawList& list) {
    std::vector<engine::Vertex> out;
    for (const auto& cmd : list.commands())
        for (uint32_t i : cmd.indices) out.push_back(cmd.vertices[i]);
    return out;
}

inline size_t triangleCount(const engine::DrawList& list) { return triangleVertices(list).size() / 3; }

// The area the list's triangles cover (they do not overlap in the nodes tested).
inline float coveredArea(const engine::DrawList& list) {
    const auto v = triangleVertices(list);
    float area = 0;
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        const engine::Vec2 a = v[i].position, b = v[i + 1].position, c = v[i + 2].position;
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return area;
}

// The vertex of the list at design position `p` (the first of them), or null.
inline const engine::Vertex* vertexAt(const engine::DrawList& list, engine::Vec2 p, float tolerance = 1e-3f) {
    for (const auto& cmd : list.commands())
        for (const auto& v : cmd.vertices)
            if (std::abs(v.position.x - p.x) <= tolerance && std::abs(v.position.y - p.y) <= tolerance) return &v;
    return nullptr;
}

// A quad as drawn: its design-space box and the texture coordinates of its top-left and
// bottom-right corners (axis-aligned quads only).
struct Quad {
    engine::Rect box;
    float u0, v0, u1, v1;
};

// The quads of a list, in drawing order (each quad is four vertices: BL, BR, TR, TL).
inline std::vector<Quad> quadsOf(const engine::DrawList& list) {
    std::vector<Quad> out;
    for (const auto& cmd : list.commands())
        for (size_t i = 0; i + 3 < cmd.vertices.size(); i += 4) {
            const engine::Vertex& bl = cmd.vertices[i];
            const engine::Vertex& tr = cmd.vertices[i + 2];
            out.push_back({engine::Rect(bl.position.x, bl.position.y, tr.position.x - bl.position.x,
                                        tr.position.y - bl.position.y),
                           bl.u, tr.v, tr.u, bl.v});
        }
    return out;
}

}  // namespace drawing_test
