// The board trace's file: one record line per change, flushed as it is written.
#include "board/hBoardTrace.h"

#include <cerrno>
#include <cstring>

#include "board/TraceRecord.h"
#include "board/hBoard.h"
#include "engine/Log.h"

std::unique_ptr<hBoardTrace> hBoardTrace::Open(const std::string& path, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        error = "the trace file " + path + " cannot be written: " + std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<hBoardTrace>(new hBoardTrace(file));
}

hBoardTrace::~hBoardTrace() { std::fclose(file_); }

void hBoardTrace::Watch(hBoard* board) { board->setObserver(this); }

void hBoardTrace::BoardChanged(const hBoard& board, Change change) {
    const std::string line = TraceRecord::Of(board, change).Line() + '\n';
    const bool written = std::fwrite(line.data(), 1, line.size(), file_) == line.size() && std::fflush(file_) == 0;
    if (!written && !failed_) {
        failed_ = true;  // said once: a full disk would otherwise say it at every lock
        engine::logLine(engine::LogLevel::Error, "trace", "writing the trace failed: %s", std::strerror(errno));
    }
}
