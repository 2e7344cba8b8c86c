/*
 * Hands file operations on to the base TFileWriter unless a scripted failure applies; then errno
 * is set and -1 returned without calling the base. FailStep and FailAfter work independently, and
 * Write checks the step before the byte limit.
 */
#include "support/ScriptedWriter.h"

#include <algorithm>

ScriptedWriter::ScriptedWriter() { SetFileWriter(this); }

ScriptedWriter::~ScriptedWriter() { SetFileWriter(nullptr); }

void ScriptedWriter::FailAfter(long long Bytes, int Error) {
    Limit_ = Bytes;
    LimitError_ = Error;
}

// Holds one step at a time: a second call replaces the first.
void ScriptedWriter::FailStep(TSaveStep Step, int Error) {
    FailStep_ = Step;
    StepError_ = Error;
}

bool ScriptedWriter::Fails(TSaveStep Step) const {
    if (FailStep_ != Step) return false;
    errno = StepError_;
    return true;
}

// A new file begins: the byte limit counts from its start.
int ScriptedWriter::CreateTemp(std::string& Pattern) {
    Written_ = 0;
    return Fails(TSaveStep::Create) ? -1 : TFileWriter::CreateTemp(Pattern);
}

int ScriptedWriter::Open(const std::string& FileName, int Flags, mode_t Mode) {
    Written_ = 0;
    return Fails(TSaveStep::Create) ? -1 : TFileWriter::Open(FileName, Flags, Mode);
}

ssize_t ScriptedWriter::Read(int Fd, void* Buffer, size_t Size) {
    const ssize_t N = TFileWriter::Read(Fd, Buffer, Size);
    // End of file (0) and errors (-1) leave no entry.
    if (N > 0) ReadBlocks_.push_back(static_cast<size_t>(N));
    return N;
}

ssize_t ScriptedWriter::Write(int Fd, const void* Data, size_t Size) {
    if (Fails(TSaveStep::Write)) return -1;
    if (Limit_ >= 0) {
        const long long Room = Limit_ - Written_;
        if (Room <= 0 && Size > 0) {
            errno = LimitError_;
            return -1;
        }
        // With a limit of 10, two writes of 8 bytes take 8, then 2 as a short count; the next
        // fails with LimitError_.
        Size = std::min(Size, static_cast<size_t>(Room));
    }
    const ssize_t N = TFileWriter::Write(Fd, Data, Size);
    // Counts what the base reports written, which may be less than Size.
    if (N > 0) Written_ += N;
    return N;
}

int ScriptedWriter::Sync(int Fd) { return Fails(TSaveStep::Sync) ? -1 : TFileWriter::Sync(Fd); }

int ScriptedWriter::Rename(const std::string& From, const std::string& To) {
    return Fails(TSaveStep::Rename) ? -1 : TFileWriter::Rename(From, To);
}
