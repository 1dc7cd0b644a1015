#pragma once
// TfrmInstallationWizard, the installer's window: a fixed frame with
// "< Back", "Next >" and "Cancel", the welcome panel, the header band, and
// one content panel per page group. It keeps the person's choices in the
// installer's model, walks the pages by the route table, checks each page
// when it is left, and performs the installation run on its progress page.
// Every failure inside it is shown through the installer's user-interface
// seam; none leaves a window procedure.
#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>

#include "installer/installer_ui.h"
#include "installer/progress_view.h"
#include "installer/wizard/win32/bold_font.h"
#include "installer/wizard/win32/installation_wizard.h"
#include "installer/wizard/wizard_navigation.h"
#include "installer/wizard/wizard_pages.h"
#include "win32_kit/dialog.h"

class TPalmInstaller;

namespace installer {

class MessagePage;
class FolderPage;
class FeaturePage;
class UsersPage;
class ShortcutPage;

// A panel without logic of its own (the welcome panel, the header band,
// the progress panel), optionally on white.
class WizardPanel : public win32_kit::Dialog {
public:
  WizardPanel(int templateId, bool white) : Dialog(templateId), white_(white) {}

protected:
  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;

private:
  bool white_;
};

class TfrmInstallationWizard : public win32_kit::Dialog, public TProgressView {
public:
  // What the progress page performs: the installation run that the entry
  // hands over; tests of the pages alone give one that records what reached it.
  using TRunner = installer::TRunner;

  // `in` may be null: the window then opens on its welcome page and refuses
  // to move, saying the settings have not been loaded.
  TfrmInstallationWizard(TPalmInstaller* in, TInstallerUi& ui, TWizardStart start, TRunner run);
  ~TfrmInstallationWizard() override;

  TWizardOutcome Outcome() const {
    if (!cancelled_) return TWizardOutcome::Finished;
    return closedAfterRun_ ? TWizardOutcome::ClosedAfterRun : TWizardOutcome::Cancelled;
  }
  TWizardPage CurrentPage() const { return currentPage_; }
  // The panel that shows the page (the welcome panel for pages 0 and 8).
  HWND PanelOf(TWizardPage page) const;
  FeaturePage* Features() const { return features_.get(); }

  // The progress page's view of the installation run.
  void SetProgressRange(int steps) override;
  void StepProgress() override;
  void StepProgressBack() override;
  void ShowAction(const std::string& text) override;
  void ShowStatus(const std::string& text) override;
  void ProcessPendingEvents() override;
  void ShowError(const std::string& text, const std::string& caption) override;
  bool CancelRequested() override { return cancelRequested_; }

  static const wchar_t kCaption[];

protected:
  void OnInit() override;
  bool OnCommand(int id, int notification) override;
  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;

private:
  void Layout();
  void ShowPage(TWizardPage page);
  void FocusPage();
  void ShowWizardPanel(win32_kit::Dialog& content, const TPageHeading& heading);
  void FitWelcomeTexts();
  void NextClicked();
  void BackClicked();
  void CancelClicked();
  bool CancelConfirmed();
  void ShowNextCaption();
  bool CheckPage();
  void Go(const TNavigation& route);
  void RunProgressPage(const TPageHeading& heading);
  void StayAfterFailure();
  void Finish(bool cancelled);
  void Log(const std::string& line);
  void Report(const std::exception& failure);
  void SetButton(int id, const wchar_t* caption, bool visible, bool enabled);

  TPalmInstaller* in_;
  TInstallerUi& ui_;
  TWizardStart start_;
  TRunner run_;
  TWizardPage currentPage_ = TWizardPage::Welcome;
  bool cancelled_ = false;
  bool cancelRequested_ = false;
  bool running_ = false;   // the installation run is under way
  bool finished_ = false;  // the window was told to close
  bool hiddenForRun_ = false;
  bool askingToCancel_ = false;  // the Cancel question is open
  bool closedAfterRun_ = false;  // Cancel on the closing message
  win32_kit::ImageListHandle images_;
  win32_kit::FontHandle bold_;
  win32_kit::FontHandle welcomeFont_;
  std::unique_ptr<WizardPanel> welcome_;
  RECT welcomeTitleArea_{};  // as the welcome panel lays them out, before
  RECT welcomeTextArea_{};   // a long title moves them
  std::unique_ptr<WizardPanel> header_;
  std::unique_ptr<WizardPanel> progress_;
  std::unique_ptr<MessagePage> message_;
  std::unique_ptr<FolderPage> folder_;
  std::unique_ptr<FeaturePage> features_;
  std::unique_ptr<UsersPage> users_;
  std::unique_ptr<ShortcutPage> shortcut_;
};

// Loads the controls' libraries (common controls, the rich-text viewer)
// once; the wizard's window needs them before it opens.
void LoadWizardControls();

}  // namespace installer
