#include "lib/SafeWrite.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
long long FailAfter = -1;

// The real file behind a chain of links; the name itself when it is no link or dangles.
std::string ResolveTarget(const std::string& FileName) {
    char Buf[PATH_MAX];
    if (realpath(FileName.c_str(), Buf)) return Buf;
    // A dangling link: follow its text once so the new file appears where the link points.
    struct stat St;
    if (lstat(FileName.c_str(), &St) == 0 && S_ISLNK(St.st_mode)) {
        ssize_t N = readlink(FileName.c_str(), Buf, sizeof(Buf) - 1);
        if (N > 0) {
            std::string Link(Buf, static_cast<size_t>(N));
            if (Link[0] == '/') return Link;
            auto Slash = FileName.rfind('/');
            return (Slash == std::string::npos ? std::string() : FileName.substr(0, Slash + 1)) + Link;
        }
    }
    return FileName;
}

bool WriteAll(int Fd, const std::string& Bytes) {
    size_t Done = 0;
    size_t Limit = Bytes.size();
    bool Cut = FailAfter >= 0 && static_cast<unsigned long long>(FailAfter) < Limit;
    if (Cut) Limit = static_cast<size_t>(FailAfter);
    while (Done < Limit) {
        ssize_t N = write(Fd, Bytes.data() + Done, Limit - Done);
        if (N < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        Done += static_cast<size_t>(N);
    }
    return !Cut;
}
}  // namespace

void SetSafeWriteFailAfterForTesting(long long Bytes) { FailAfter = Bytes; }

bool SafeWriteFile(const std::string& FileName, const std::string& Bytes) {
    if (FileName.empty()) return false;
    std::string Target = ResolveTarget(FileName);
    auto Slash = Target.rfind('/');
    std::string Dir = Slash == std::string::npos ? std::string(".") : Target.substr(0, Slash == 0 ? 1 : Slash);
    std::string Base = Slash == std::string::npos ? Target : Target.substr(Slash + 1);
    std::string Tmp = (Dir == "/" ? std::string("/") : Dir + "/") + "." + Base + ".tmp-XXXXXX";

    // A file we may not write stays as it is: a rename would replace even a read-only file.
    struct stat St;
    const bool Exists = stat(Target.c_str(), &St) == 0;
    if (Exists && (!S_ISREG(St.st_mode) || access(Target.c_str(), W_OK) != 0)) return false;

    int Fd = mkstemp(Tmp.data());
    if (Fd < 0) return false;
    // Keep the old file's owner (when allowed) and permissions; a new file gets the usual ones.
    if (Exists) {
        if (fchown(Fd, St.st_uid, St.st_gid) != 0) {
            // Not ours to give away: the file becomes the writer's, with its old permissions.
        }
        fchmod(Fd, St.st_mode & 07777);
    } else {
        mode_t Mask = umask(0);
        umask(Mask);
        fchmod(Fd, 0666 & ~Mask);
    }
    bool Ok = WriteAll(Fd, Bytes) && fsync(Fd) == 0;
    Ok = (close(Fd) == 0) && Ok;
    if (Ok && rename(Tmp.c_str(), Target.c_str()) == 0) {
        // Make the rename itself durable.
        int DirFd = open(Dir.c_str(), O_RDONLY | O_DIRECTORY);
        if (DirFd >= 0) {
            fsync(DirFd);
            close(DirFd);
        }
        return true;
    }
    unlink(Tmp.c_str());
    return false;
}
