// The player's stored settings: integer, float and text values by key, kept in one file in the settings folder.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace engine {

// Values live in memory and reach the disk only on flush(). The file is replaced atomically
// (temporary file, fsync, rename, fsync of the folder), so a kill at any moment leaves the
// previous or the new generation, never a mixture. A missing file reads as empty; a damaged one
// gives its good lines, is moved aside as "settings.txt.damaged-<UTC time>" and rewritten whole.
class SettingsStore {
public:
    // The file's name inside the settings folder.
    static constexpr const char* kFileName = "settings.txt";

    // The store of the settings folder (configDirectory()), read on first use.
    static SettingsStore* getInstance();

    // Reads a value; `def` when the key is absent or holds text that is not a number.
    // A float read as an integer is truncated toward zero.
    int getIntegerForKey(const std::string& key, int def = 0);
    float getFloatForKey(const std::string& key, float def = 0);
    // Reads text; numbers read as their decimal form.
    std::string getStringForKey(const std::string& key, const std::string& def = "");

    // Sets a value in memory (the key takes the new kind); flush() stores it.
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setStringForKey(const std::string& key, const std::string& value);
    // Forgets a key; flush() stores its absence.
    void deleteValueForKey(const std::string& key);

    // Writes every value to the file. Returns false (the old file stays, the values stay in memory)
    // when the disk refuses; flushError() then says why.
    [[nodiscard]] bool flush();
    // What the last failed flush ran into, with the path it tried; empty after a good flush.
    std::string flushError();

    // Points the store at `directory` and reads its file, dropping unflushed values (for tests).
    void setDirectory(const std::string& directory);
    // The file the store reads and writes.
    std::string filePath();

private:
    struct Entry {
        enum class Kind { Integer, Float, Text } kind = Kind::Text;
        int integer = 0;
        float real = 0;
        std::string text;
    };

    SettingsStore() = default;
    void loadIfNeeded();
    void load();
    // Moves a damaged file aside and writes the good values in its place.
    void setAside(const std::string& why);
    void removeLeftoverTemporaries();
    const Entry* find(const std::string& key);
    // Reads one "<kind> <key> <value>" line; false when it is damaged.
    [[nodiscard]] static bool readLine(std::string_view line, std::string& key, Entry& e);
    // The file's bytes for the values in memory; called with mutex_ held.
    std::string serialize() const;
    // Writes `bytes` as the file of `dir` through this process's temporary; false with `error` set.
    [[nodiscard]] static bool writeFile(const std::string& dir, const std::string& bytes, std::string& error);

    std::mutex mutex_;
    std::mutex flushMutex_;  // taken before mutex_
    bool loaded_ = false;
    std::string directory_;
    std::map<std::string, Entry> values_;
    std::string flushError_;
};

}  // namespace engine
