// TaskUids: the tasks' UIDs for the iCalendar file, kept in a section of the data file while a task lives.
//
// The tasks' UIDs for the iCalendar file: one per task, kept while the task lives, so that a
// calendar server sees an edited task as the same item changed, not as one deleted and one new.
//
// At run time the UIDs stand beside the task lines, one per line in list order (TTaskUids):
// an insert gives a new one, a removal takes one away, and an edit in the dialog carries the
// removed line's UID to the inserted one.
//
// In the data file they live in a section of their own, [ToDoUID], written just before [ToDo]
// (which stays last): one line per task in list order, "<uid>=<task entry>". The task entry
// tells which task a UID belongs to. A program that knows no UIDs reads only [ToDo] and keeps
// the section untouched when it saves, and the section travels with the mirror copy. A load
// pairs the entries of [ToDo] with the section: the same entry takes its UID (twins in their
// order), then a task whose year alone moved (the list's year rule) takes the UID of the same
// day, month and text; any other task gets a new UID, once.
//
// A UID is UTF-8 text. In the section its bytes that could not stand in a key (a blank or
// control byte, "=", "%", bytes from 7F on, and "[" or ";" first) are written as %XX.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TMemIniFile;

// The section's name.
extern const char* const TaskUidSection;

// A new UID: a random UUID (RFC 9562, version 4) in small letters.
std::string NewTaskUid();
// A UID as the key of a section line, and back. A "%" without two hex digits stays as it is.
std::string TaskUidKey(std::string_view Uid);
std::string TaskUidOfKey(std::string_view Key);

class TTaskUids {
public:
    int32_t Count() const { return static_cast<int32_t>(Uids_.size()); }
    const std::string& Uid(int32_t Index) const { return Uids_[static_cast<size_t>(Index)]; }
    const std::vector<std::string>& Uids() const { return Uids_; }

    // One UID for each of the task entries (in list order) from the section's lines, as a load
    // pairs them (see above). No UID is given twice: a UID that stands twice in the section
    // counts once.
    void Assign(const std::vector<std::string_view>& Entries, const std::vector<std::string_view>& SectionLines);
    void Assign(const std::vector<std::string>& Entries, const std::vector<std::string>& SectionLines);

    // A task inserted at Index (0..Count): with a new UID, or with the one it carries.
    void Insert(int32_t Index);
    void Insert(int32_t Index, std::string Uid);
    // The task at Index removed: gives its UID (empty for an index outside the list).
    std::string Remove(int32_t Index);
    void Clear() { Uids_.clear(); }

    // The section's lines for the tasks' entries in list order: one per UID, for the first
    // Count() entries (a save's entries may go on with lines it could not read).
    std::vector<std::string> SectionLines(const std::vector<std::string>& Entries) const;
    // Makes Lines what SectionLines gives, building only the lines that differ (a save keeps
    // the last save's lines, of which most stay as they were).
    void UpdateSectionLines(const std::vector<std::string>& Entries, std::vector<std::string>& Lines) const;

private:
    std::vector<std::string> Uids_;
};

// Puts the lines in the image as the UID section, replacing the one there (no lines: no
// section). Call it after [ToDo] was erased and before it is appended, so that the section
// stands just before [ToDo].
void PutTaskUidSection(TMemIniFile& Ini, std::vector<std::string> Lines);
