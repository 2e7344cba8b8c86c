#include "support/ProgramStart.h"

#include "forms/OrmelinU.h"
#include "forms/TodoEdit.h"
#include "forms/TxtForm.h"
#include "framework/VornForms.h"
#include "lib/VornFiles.h"
#include "lib/VornWin.h"

void StartProgram(const std::string& DataFile, const std::string& SettingsFile) {
    SettingsFileName = SettingsFile;
    ApplicationTitle() = "Ormelin";
    MainForm = new TMainForm(TTaskFiles{DataFile, ""});
    TodoForm = new TTodoForm;
    TextViewForm = new TTextViewForm;
    RunApplicationOnActivate();
}
