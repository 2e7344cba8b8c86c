/*
 * Gives a test a folder of its own that is removed with the object. Paths come from File, while
 * Read and Exists take a full path, such as the one Write returns.
 */
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <cstdlib>

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string Tmpl = (fs::temp_directory_path() / "ormelo-test-XXXXXX").string();
    // mkdtemp replaces the X's in the string's own buffer, so Tmpl then holds the real name.
    if (!mkdtemp(Tmpl.data())) throw std::runtime_error("mkdtemp failed");
    Path_ = Tmpl;
}

TempDir::~TempDir() { Remove(); }

void TempDir::Remove() {
    // An earlier Remove has emptied the path, so the destructor's call then does nothing.
    if (Path_.empty()) return;
    std::error_code Ec;
    // Give back write rights that a test took away, so everything can be removed.
    for (auto It = fs::recursive_directory_iterator(Path_, Ec); !Ec && It != fs::recursive_directory_iterator();
         It.increment(Ec))
        fs::permissions(It->path(), fs::perms::owner_all, fs::perm_options::add, Ec);
    // The iterator visits what is inside the folder, not the folder itself.
    fs::permissions(Path_, fs::perms::owner_all, fs::perm_options::add, Ec);
    // The error code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(Path_, Ec);
    Path_.clear();
}

std::string TempDir::File(const std::string& Name) const { return Path_ + "/" + Name; }

std::string TempDir::Write(const std::string& Name, const std::string& Bytes) const {
    std::string P = File(Name);
    // Name may contain subfolders, which are made here.
    fs::create_directories(fs::path(P).parent_path());
    std::ofstream Out(P, std::ios::binary | std::ios::trunc);
    Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    return P;
}

std::string TempDir::Read(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    std::ostringstream S;
    S << In.rdbuf();
    return S.str();
}

bool TempDir::Exists(const std::string& Path) {
    std::error_code Ec;
    // The link itself is looked at, so a symbolic link whose target is gone still exists.
    return fs::exists(fs::symlink_status(Path, Ec));
}
