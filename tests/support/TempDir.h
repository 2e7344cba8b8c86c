// A fresh temporary folder, removed with everything in it when the object goes.
#pragma once

#include <string>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return Path_; }
    // Path() + "/" + Name.
    std::string File(const std::string& Name) const;
    // Writes bytes to a file below the folder (folders on the way are created) and gives its path.
    std::string Write(const std::string& Name, const std::string& Bytes) const;
    // Reads a whole file's bytes; empty when missing.
    static std::string Read(const std::string& Path);
    static bool Exists(const std::string& Path);
    // Removes the folder now, for a program that ends without running destructors; Path() is then empty.
    void Remove();

private:
    std::string Path_;
};
