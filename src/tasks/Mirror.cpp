#include "tasks/Mirror.h"

#include "lib/VornFiles.h"

#include <sys/stat.h>

std::string DataFileName;
std::string MirrorFileName;

namespace {

bool SameFile(const std::string& A, const std::string& B) {
    struct stat Sa, Sb;
    return stat(A.c_str(), &Sa) == 0 && stat(B.c_str(), &Sb) == 0 && Sa.st_dev == Sb.st_dev && Sa.st_ino == Sb.st_ino;
}

}  // namespace

int32_t MirrorDirection() {
    if (DataFileName.empty()) return 0;
    if (MirrorFileName.empty()) return 0;
    if (!DirFound(DirNameOf(MirrorFileName))) return 0;
    if (!DirFound(DirNameOf(DataFileName))) return 0;
    if (!FileFound(MirrorFileName)) return -1;
    if (!FileFound(DataFileName)) return 1;
    std::string DataStamp = FileStampText(DataFileName);
    std::string MirrorStamp = FileStampText(MirrorFileName);
    if (DataStamp < MirrorStamp) return 1;
    return -1;
}

void SyncMirror() {
    int32_t Direction = MirrorDirection();
    if (Direction == 0) return;
    // A mirror named through a link or another spelling of the data file's path: copying a
    // file over itself gains nothing and risks it.
    if (SameFile(DataFileName, MirrorFileName)) return;
    if (Direction == 1)
        CopyFileContents(MirrorFileName, DataFileName);
    else
        CopyFileContents(DataFileName, MirrorFileName);
}
