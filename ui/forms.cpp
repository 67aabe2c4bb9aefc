#include "ui/forms.h"

#include "ui/about_box.h"
#include "ui/add_name_form.h"
#include "ui/main_form.h"
#include "ui/manual_form.h"
#include "ui/replace_form.h"

TMainForm* MainForm = nullptr;
TAboutBox* AboutBox = nullptr;
TReplaceForm* ReplaceForm = nullptr;
TAddNameForm* AddNameForm = nullptr;
TManualForm* ManualForm = nullptr;

void CreateForms() {
  // The main window first: it is the one whose closing ends the program. The dialogs
  // belong to it, so they open centred over it and stay above it.
  MainForm = new TMainForm();
  AboutBox = new TAboutBox(MainForm);
  ReplaceForm = new TReplaceForm(MainForm);
  AddNameForm = new TAddNameForm(MainForm);
  ManualForm = new TManualForm(MainForm);
}

void DestroyForms() {
  delete ManualForm;
  ManualForm = nullptr;
  delete AddNameForm;
  AddNameForm = nullptr;
  delete ReplaceForm;
  ReplaceForm = nullptr;
  delete AboutBox;
  AboutBox = nullptr;
  delete MainForm;
  MainForm = nullptr;
}
