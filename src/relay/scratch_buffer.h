#pragma once

#include <string>
#include <utility>

namespace tovi {

// Lends a buffer that is kept from call to call, so that converting chunk after
// chunk reuses one allocation, and takes it back at the end of the scope. A nested
// call made while it is lent gets an empty buffer of its own instead of the one in use.
class ScratchBuffer {
public:
    explicit ScratchBuffer(std::string& home) : home_(home), text_(std::move(home)) {
        home_.clear();
        text_.clear();
    }
    ~ScratchBuffer() { home_ = std::move(text_); }
    ScratchBuffer(const ScratchBuffer&) = delete;
    ScratchBuffer& operator=(const ScratchBuffer&) = delete;

    std::string& operator*() { return text_; }
    std::string* operator->() { return &text_; }

private:
    std::string& home_;
    std::string text_;
};

}  // namespace tovi
