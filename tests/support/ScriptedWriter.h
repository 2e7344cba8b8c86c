// Puts a file writer of its own in for the life of the object (the system's again after): it
// lets one step of a save fail with a given error, as a full disk, a pulled drive or a busy
// file would, and notes the size of each block read through it.
#pragma once

#include "rtl/SafeWrite.h"

#include <cerrno>
#include <cstddef>
#include <string>
#include <vector>

class ScriptedWriter : public TFileWriter {
public:
    ScriptedWriter();
    ~ScriptedWriter() override;
    ScriptedWriter(const ScriptedWriter&) = delete;
    ScriptedWriter& operator=(const ScriptedWriter&) = delete;

    // Each file written from now on takes only its first Bytes bytes; the next write fails
    // with Error. Negative: no limit.
    void FailAfter(long long Bytes, int Error = ENOSPC);
    // Every call of the step fails with Error (TSaveStep::None: none fails).
    void FailStep(TSaveStep Step, int Error);
    // The sizes of the blocks read, in order.
    const std::vector<size_t>& ReadBlocks() const { return ReadBlocks_; }

    int CreateTemp(std::string& Pattern) override;
    int Open(const std::string& FileName, int Flags, mode_t Mode) override;
    ssize_t Read(int Fd, void* Buffer, size_t Size) override;
    ssize_t Write(int Fd, const void* Data, size_t Size) override;
    int Sync(int Fd) override;
    int Rename(const std::string& From, const std::string& To) override;

private:
    bool Fails(TSaveStep Step) const;

    long long Limit_ = -1;
    int LimitError_ = ENOSPC;
    long long Written_ = 0;  // bytes the file being written has taken
    TSaveStep FailStep_ = TSaveStep::None;
    int StepError_ = 0;
    std::vector<size_t> ReadBlocks_;
};
