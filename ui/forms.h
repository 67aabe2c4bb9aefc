#pragma once

class TMainForm;
class TAboutBox;
class TReplaceForm;
class TAddNameForm;
class TManualForm;

// The program's five windows, one instance each, created at start in this order
// and alive until the end. Dialogs keep their contents between showings.
extern TMainForm* MainForm;
extern TAboutBox* AboutBox;
extern TReplaceForm* ReplaceForm;
extern TAddNameForm* AddNameForm;
extern TManualForm* ManualForm;

void CreateForms();
void DestroyForms();  // in reverse order; tests make a fresh set per case
