// VornFiles: file names after the program, path pieces, file stamps, copying, deleting, appending.
//
// The file unit: file names completed after the program, path pieces, file stamps, copying,
// deleting and appending, and the command splitter that starts programs through the shell seam.
// Paths use "/"; a name beginning with "." is hidden; a root folder counts as a folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The settings file (program folder, program base name, ".ini"), fixed by InitFileNames before
// any window exists. It holds the windows' placements too.
extern std::string SettingsFileName;

// Fixes SettingsFileName. Called once by the program's entry point (and by tests after they set
// the program path).
void InitFileNames();

// The running program's file (/proc/self/exe). Its folder is the program folder and its base
// name names the settings file.
std::string ProgramPath();
// Replaces the program file the run acts as (the program path seam); an empty text returns to
// the running executable.
void SetProgramPath(const std::string& Path);

// The folder that holds the files named after the program and the names given without a folder
// (rules 1, 5 and 6 of CompleteFileName), with its closing "/": the program folder when the user
// can write there and it lies outside /usr, otherwise the user's configuration folder
// ($XDG_CONFIG_HOME/ormelo, by default ~/.config/ormelo), created when missing.
std::string ProgramFilesDir();
// The same folder, not created: for the texts that name it.
std::string ProgramFilesDirName();

// The folder for the program's locks where the user has no runtime folder of the user's own:
// the user's cache folder of the program ($XDG_CACHE_HOME/ormelo), else the user's configuration
// folder ($XDG_CONFIG_HOME/ormelo), each made private (0700) when missing and taken only when it
// is a folder of the user's that nobody else may write. Without a closing "/"; empty when
// neither is the user's own.
std::string UserLockFolder();

// Completes a file name (may be empty), the first rule that applies deciding:
// 1 empty: program files folder + program base name + ".ini";
// 2 an existing file: unchanged;
// 3 an existing folder: folder + "/" + program base name + ".ini";
// 4 ends with "/": name + program base name + ".ini";
// 5 begins with "." (an ending, no "/" in it): program files folder + base name + name;
// 6 an absolute path, or one beginning with "./" or "../": unchanged;
//   any other name: program files folder + name.
std::string CompleteFileName(const std::string& Name);
// The file's name with every link resolved, as an absolute path: the real path when the file
// exists, otherwise the real path of its folder and its own name (a missing folder: the absolute
// name as written, with "." and ".." folded away). One file has one such name however it was
// spelt; the program's keys of a data file are made from it.
std::string RealDataPath(const std::string& FileName);
// The folder part up to and including the last "/" (a run of "/" counts from its first one);
// "./" when there is none.
std::string DirOfPath(const std::string& Path);
// The name after the last "/", without its last dot and what follows.
std::string BaseNameOf(const std::string& Path);
// True when an entry that is not a folder exists under the name (hidden files count).
bool FileFound(const std::string& Name);
// True when the name is a folder that is not hidden. A name ending with "/" is not found,
// except a root folder.
bool DirFound(const std::string& Name);
// The folder when DirFound says it exists, otherwise the program folder with its closing "/".
std::string ProgramDir(const std::string& Folder);

// The folder without its closing "/"; the root keeps it ("/x.ini" gives "/"; "x.ini" gives ".").
std::string DirNameOf(const std::string& Path);
// The ending from the last "." anywhere in the path, the "." included; empty when there is none.
std::string ExtensionOf(const std::string& Path);
// The path with its ending replaced (an ending without "." gets one) or removed (empty ending).
std::string ChangeExtension(const std::string& Path, const std::string& Ending);
// The file's last-write time in local time, seconds made even, as yyyymmddThhmmss.
// A missing file stamps the date serial 0: "18991230T000000", before every real stamp.
std::string FileStampText(const std::string& FileName);
// True when the file was deleted.
bool EraseFile(const std::string& FileName);
// Copies the source's bytes over the destination, reading them in blocks of 2048 bytes. The
// same name twice does nothing; a source that cannot be read leaves the destination as it was;
// the destination is replaced only whole and gets no permission that the source lacks.
void CopyFileContents(const std::string& Source, const std::string& Dest);
// Appends the line and CR LF; a missing file in an existing folder is created, with the read
// and write permissions of CreateMode when it is given (its owner may always write it; less
// the umask). True when the line was written.
// Never throws.
bool AppendLine(const std::string& FileName, const std::string& Line, int32_t CreateMode = -1);
// The read and write permission bits of a file, for a file made from it or belonging to it;
// -1 when the file cannot be found.
int32_t CopyModeOf(const std::string& FileName);
// Cuts a command into its program and parameter text, skipping START, quoted window titles and
// /MIN (which sets ShowCmd to 0). A batch file (.BAT, .CMD) is run by "comspec" with "/C ".
// A command without a program word gives an empty program.
void SplitCommand(const std::string& Command, int32_t& ShowCmd, std::string& Program, std::string& Params);
// SplitCommand of the command with a copy of ShowCmd, then ShellOpen.
void RunCommand(const std::string& Command, int32_t ShowCmd);
