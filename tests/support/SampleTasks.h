// Sample task data of any size, the same for every benchmark (and any test that needs a long list):
// six Finnish task texts in code page 1252, each numbered; one entry in eight undated, the rest
// spread over three years from 1.1.2024.
#pragma once

#include <string>
#include <vector>

// The task texts the entries cycle through.
const std::vector<std::string>& SampleTaskTexts();
// Count task entries as the data file holds them ("date=text" or "0=text").
std::vector<std::string> SampleTaskEntries(int Count);
// A data file: Head (sections before the tasks, each line ending in CR LF, or empty), then the
// [ToDo] section with Count entries and an empty line.
std::string SampleDataFile(int Count, const std::string& Head = "");
