#include "support/ProgramStart.h"

#include "forms/OrmelinU.h"
#include "forms/TodoEdit.h"
#include "forms/TxtForm.h"
#include "framework/VornForms.h"
#include "lib/VornWin.h"
#include "tasks/Mirror.h"

void StartProgram(const std::string& DataFile, const std::string& SettingsFile) {
    PlacementFileName = SettingsFile;
    DataFileName = DataFile;
    MirrorFileName.clear();
    ApplicationTitle() = "Ormelin";
    MainForm = new TMainForm;
    TodoForm = new TTodoForm;
    TextViewForm = new TTextViewForm;
    RunApplicationOnActivate();
}
