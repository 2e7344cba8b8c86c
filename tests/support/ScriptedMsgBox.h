// Scripted answers for the message-box seam (GoogleTest). Every box shown is recorded; a box that
// no answer was queued for fails the running test and answers Cancel (or OK for a box with one
// button), and answers still queued when the object goes fail the test too.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct ShownBox {
    std::string Title;
    std::string Text;
    int32_t Flags;
};

class ScriptedMsgBox {
public:
    ScriptedMsgBox();   // installs itself
    ~ScriptedMsgBox();  // fails the test on unused answers, reinstalls the strict answerer
    void Answer(int32_t Result) { Answers_.push_back(Result); }
    const std::vector<ShownBox>& Shown() const { return Shown_; }
    size_t Pending() const { return Answers_.size(); }

    // The default for a test binary: any box fails the test.
    static void InstallStrict();

private:
    std::deque<int32_t> Answers_;
    std::vector<ShownBox> Shown_;
};
