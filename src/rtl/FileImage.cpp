// FileImage: a file's bytes kept between the reads of the start, so that one file read for its
// settings and for its tasks is read once.
#include "rtl/FileImage.h"

#include <map>
#include <mutex>

namespace {

struct TImage {
    TFileIdentity Identity;
    std::shared_ptr<const std::string> Bytes;
};

// The saves may run on another thread (the iCalendar file's writer): every step holds the lock.
std::mutex Lock;
bool Keeping = false;
std::map<std::string, TImage> Images;

// The image of the name while it stands for the same file; an outdated one is forgotten.
std::map<std::string, TImage>::iterator Current(const std::string& Name) {
    const auto It = Images.find(Name);
    if (It == Images.end()) return It;
    const TFileIdentity Now = TFileIdentity::Of(Name);
    if (Now.Exists && Now == It->second.Identity) return It;
    Images.erase(It);
    return Images.end();
}

}  // namespace

void KeepFileImages(bool Keep) {
    std::lock_guard<std::mutex> Guard(Lock);
    Keeping = Keep;
    if (!Keep) Images.clear();
}

bool KeepingFileImages() {
    std::lock_guard<std::mutex> Guard(Lock);
    return Keeping;
}

std::shared_ptr<const std::string> KeptFileImage(const std::string& Name, TFileIdentity* Identity) {
    std::lock_guard<std::mutex> Guard(Lock);
    if (!Keeping) return nullptr;
    const auto It = Current(Name);
    if (It == Images.end()) return nullptr;
    if (Identity) *Identity = It->second.Identity;
    return It->second.Bytes;
}

std::shared_ptr<const std::string> KeepFileImage(const std::string& Name, const TFileIdentity& Identity,
                                                 std::string&& Bytes) {
    auto Kept = std::make_shared<std::string>(std::move(Bytes));
    std::lock_guard<std::mutex> Guard(Lock);
    if (Keeping) Images[Name] = TImage{Identity, Kept};
    return Kept;
}

bool TakeFileImage(const std::string& Name, std::string& Bytes) {
    std::shared_ptr<const std::string> Taken;
    {
        std::lock_guard<std::mutex> Guard(Lock);
        if (!Keeping) return false;
        const auto It = Current(Name);
        if (It == Images.end()) return false;
        Taken = std::move(It->second.Bytes);
        Images.erase(It);
    }
    // Copied: an image is never changed, as a reader on another thread (the read ahead) may
    // still hold it; no count of its holders decides.
    Bytes = *Taken;
    return true;
}

void DropFileImages() {
    std::lock_guard<std::mutex> Guard(Lock);
    Images.clear();
}
