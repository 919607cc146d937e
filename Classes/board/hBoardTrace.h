// The trace of kelo --trace: a line for each new game, lock, clearing step and garbage fall of the
// boards it watches, so that one program's board can be compared with the other's replay of it.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "board/hBoardObserver.h"

class hBoard;

class hBoardTrace : public hBoardObserver {
public:
    // Creates (or empties) the file at `path`; nothing, with the reason in `error`, when it cannot.
    static std::unique_ptr<hBoardTrace> Open(const std::string& path, std::string& error);
    ~hBoardTrace() override;
    hBoardTrace(const hBoardTrace&) = delete;
    hBoardTrace& operator=(const hBoardTrace&) = delete;

    // Watches `board` from now on (both boards of a match screen, one call each).
    void Watch(hBoard* board);
    // One TraceRecord line, flushed at once: a program that is killed keeps every record it wrote. A
    // failed write is logged once.
    void BoardChanged(const hBoard& board, Change change) override;

private:
    explicit hBoardTrace(std::FILE* file) : file_(file) {}
    std::FILE* file_;
    bool failed_ = false;
};
