/*
 * Brings up the main form as at program start: the settings file name is set before the form is
 * made, and activation comes last.
 */
#include "support/ProgramStart.h"

#include "forms/OrmelinU.h"
#include "framework/VornForms.h"
#include "lib/VornFiles.h"
#include "lib/VornWin.h"
#include "rtl/FileImage.h"

void StartProgram(const std::string& DataFile, const std::string& SettingsFile) {
    SettingsFileName = SettingsFile;
    ApplicationTitle() = "Ormelin";
    KeepFileImages(true);
    MainForm = new TMainForm(TTaskFiles{DataFile, ""});
    RunApplicationOnActivate();
}
