// ArchiveRecord: the record that makes archiving a task one step that a kill cannot split.
#include "tasks/ArchiveRecord.h"

#include "lib/VornFiles.h"
#include "rtl/Log.h"
#include "rtl/MemIniFile.h"
#include "rtl/SafeWrite.h"
#include "rtl/SysUtils.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const ArchiveRecordMark = "Ormelo archive 1\n";

// The record's file; empty without a cache folder of the user's own.
std::string RecordFileOf(const std::string& DataFile, bool Create) {
    return UserCacheFileOf(RealDataPath(DataFile), ".archive", Create);
}

bool ReadIfThere(const std::string& FileName, std::string& Bytes) {
    Bytes.clear();
    try {
        return ReadWholeFile(FileName, Bytes);
    } catch (const EFOpenError&) {
        return false;
    }
}

// The data file's content as the record keeps it.
std::string DataMarkOf(const std::string& DataFile) {
    std::string Bytes;
    if (!ReadIfThere(DataFile, Bytes)) return "-";
    char Mark[24];
    std::snprintf(Mark, sizeof Mark, "%016llx", static_cast<unsigned long long>(ContentChecksum(Bytes)));
    return Mark;
}

uint64_t SizeOf(const std::string& FileName) {
    struct stat St;
    return stat(FileName.c_str(), &St) == 0 ? static_cast<uint64_t>(St.st_size) : 0;
}

bool WriteRecord(const std::string& RecordFile, const std::string& DataFile, const TPendingArchive& Pending) {
    char Head[96];
    std::snprintf(Head, sizeof Head, "%s %llu %zu %zu\n", Pending.DataMark.c_str(),
                  static_cast<unsigned long long>(Pending.Offset), DataFile.size(), Pending.Lines.size());
    return SafeWriteFile(RecordFile, ArchiveRecordMark + std::string(Head) + DataFile + Pending.Lines, 0600).Ok();
}

bool ReadRecord(const std::string& RecordFile, std::string& DataFile, TPendingArchive& Record) {
    std::string Bytes;
    if (!ReadIfThere(RecordFile, Bytes)) return false;
    const size_t Mark = std::strlen(ArchiveRecordMark);
    if (Bytes.compare(0, Mark, ArchiveRecordMark) != 0) return false;
    const size_t Nl = Bytes.find('\n', Mark);
    if (Nl == std::string::npos) return false;
    char DataMark[24] = {};
    unsigned long long Offset = 0, NameLength = 0, LinesLength = 0;
    if (std::sscanf(Bytes.substr(Mark, Nl - Mark).c_str(), "%20s %llu %llu %llu", DataMark, &Offset, &NameLength,
                    &LinesLength) != 4 ||
        Bytes.size() - (Nl + 1) != NameLength + LinesLength)
        return false;
    DataFile = Bytes.substr(Nl + 1, NameLength);
    Record.DataMark = DataMark;
    Record.Offset = Offset;
    Record.Lines = Bytes.substr(Nl + 1 + NameLength);
    return true;
}

// Takes the lines back off the archive's end, where they stand after Offset and nothing
// follows them; an archive that holds anything else there is left as it is.
void TakeBack(const std::string& Archive, const TPendingArchive& Record) {
    std::string Bytes;
    if (!ReadIfThere(Archive, Bytes) || Bytes.size() <= Record.Offset) return;
    if (Bytes.size() > Record.Offset + Record.Lines.size() ||
        Bytes.compare(Record.Offset, std::string::npos, Record.Lines, 0, Bytes.size() - Record.Offset) != 0) {
        LogWarning(SaveLogCategory, "The archive " + Archive + " changed after an archiving that was not saved");
        return;
    }
    if (truncate(Archive.c_str(), static_cast<off_t>(Record.Offset)) != 0)
        LogWarning(SaveLogCategory,
                   "Cannot take an unsaved archiving back off " + Archive + ": " + std::strerror(errno));
}

}  // namespace

bool AppendArchiveLine(const std::string& DataFile, const std::string& Archive, const std::string& Line, int32_t Mode,
                       TPendingArchive& Pending) {
    TPendingArchive Next = Pending;
    if (!Next.Active) {
        Next.Active = true;
        Next.DataMark = DataMarkOf(DataFile);
        Next.Offset = SizeOf(Archive);
    }
    Next.Lines += Line + "\r\n";
    const std::string RecordFile = DataFile.empty() ? std::string() : RecordFileOf(DataFile, true);
    // Without a record (no cache folder, or it takes no file) a kill may leave the task in both.
    const bool Recorded = !RecordFile.empty() && WriteRecord(RecordFile, RealDataPath(DataFile), Next);
    const uint64_t Before = SizeOf(Archive);
    if (AppendLine(Archive, Line, Mode)) {
        Pending = std::move(Next);
        return true;
    }
    // A line cut short (a full disk) comes off again; the record is again what it was.
    if (SizeOf(Archive) > Before) {
        [[maybe_unused]] const int Cut = truncate(Archive.c_str(), static_cast<off_t>(Before));
    }
    if (Recorded) {
        if (Pending.Active)
            (void)WriteRecord(RecordFile, RealDataPath(DataFile), Pending);
        else
            unlink(RecordFile.c_str());
    }
    return false;
}

void EndArchiving(const std::string& DataFile, TPendingArchive& Pending) {
    if (!Pending.Active) return;
    Pending = TPendingArchive();
    const std::string RecordFile = RecordFileOf(DataFile, false);
    if (!RecordFile.empty()) unlink(RecordFile.c_str());
}

void CompleteArchiving(const std::string& DataFile, const std::string& Archive) {
    if (DataFile.empty()) return;
    const std::string RecordFile = RecordFileOf(DataFile, false);
    if (RecordFile.empty()) return;
    RemoveStaleTemporaries({RecordFile});
    std::string Named;
    TPendingArchive Record;
    if (access(RecordFile.c_str(), F_OK) != 0) return;
    if (ReadRecord(RecordFile, Named, Record)) {
        // Another file's record under the same name (a checksum's chance) is left to it.
        if (Named != RealDataPath(DataFile)) return;
        if (DataMarkOf(DataFile) == Record.DataMark) TakeBack(Archive, Record);
    }
    unlink(RecordFile.c_str());
}
