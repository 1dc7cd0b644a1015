// wizard_screens DIR: walks the installation wizard's real window through
// every page for a sample product (a licence, the folder with its details
// strip, the feature tree with a menu open over a Palm Desktop stand-in
// whose users have cards, the users, the shortcut folder, a run on the
// progress page, the closing message and the final page) and saves a
// picture of each as a BMP file in DIR (scripts/wizard-screenshots turns
// them into the PNG files of docs/). The run on the progress page only
// shows its texts: nothing is installed.
#include <windows.h>

#include <commctrl.h>

#include <atomic>
#include <cstdio>
#include <future>
#include <string>
#include <thread>

#include "installer/card_queries.h"
#include "installer/corvane_types.h"
#include "installer/installer_ui.h"
#include "installer/steps/win32/palm_libraries.h"
#include "installer/wizard/win32/feature_page.h"
#include "installer/wizard/win32/feature_page_res.h"
#include "installer/wizard/win32/folder_page_res.h"
#include "installer/wizard/win32/message_page_res.h"
#include "installer/wizard/win32/wizard_window.h"
#include "installer/wizard/win32/wizard_window_res.h"
#include "palm/desktop/desktop_state.h"
#include "platform/environment.h"
#include "platform/process.h"
#include "tests/support/win32/open_popup_menu.h"
#include "tools/program_driver/win32/screen_capture.h"

using namespace installer;

namespace {

// Drives the wizard from its own thread: a click is sent, the wizard handles it, and the page it
// leaves on the screen is saved. The pages must come in the fixed order of main, since each Next
// depends on what the sample product allows. Two pictures are taken differently: the progress page
// from inside the run callback, and the open menu from a second thread. QuietUi answers Yes to
// message boxes so that none of them stops the walk. Pictures that could not be saved are counted,
// and the count decides the exit code.
class QuietUi : public TInstallerUi {
public:
  TBoxAnswer ShowMessage(const std::string& text, const std::string& caption, TBoxIcon, TBoxButtons) override {
    std::fprintf(stderr, "wizard_screens: box \"%s\": %s\n", caption.c_str(), text.c_str());
    return TBoxAnswer::Yes;
  }
  void ProcessPendingEvents() override {}
  void RestartComputer() override {}
};

// Handles what is already queued and returns without waiting for more.
void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// Screen coordinates with the window's frame included, as the screen capture takes an area and not
// a window.
RECT WindowArea(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  return r;
}

// Paints the window and its children at once, then handles what the painting left in the queue, so
// that the picture shows the finished page. A failed save is reported and returned, and the caller
// goes on.
bool Shoot(HWND window, const std::string& dir, const char* name) {
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Pump();
  bool saved = program_driver::SaveScreenArea(WindowArea(window), dir + "\\" + name + ".bmp");
  std::printf("wizard_screens: %s %s\n", name, saved ? "saved" : "FAILED");
  return saved;
}

// Binary mode keeps the line ends as given and the file exactly as long as the text. A file that
// cannot be opened is passed over silently.
void WriteText(const std::string& path, const std::string& text) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return;
  std::fwrite(text.data(), 1, text.size(), out);
  std::fclose(out);
}


// Sent, not posted: it returns after the wizard has handled the click, including a whole run if
// the click starts one.
void Click(HWND wizard, int id) { SendMessageW(GetDlgItem(wizard, id), BM_CLICK, 0, 0); }

}  // namespace

int main(int argc, char** argv) {
  // Asking for help prints to stdout and exits with 0; a wrong number of arguments prints to
  // stderr and exits with 2.
  if (argc != 2 || std::string(argv[1]) == "--help") {
    std::fprintf(argc == 2 ? stdout : stderr, "usage: wizard_screens DIR\n");
    return argc == 2 ? 0 : 2;
  }
  std::string dir = argv[1];

  // A Palm Desktop of the program's own: three users, two with cards.
  platform::SetEnvironment(palm_desktop::kStateKeyVariable, std::string(palm_desktop::kDefaultStateKey) + "\\screens-" +
                                                                std::to_string(platform::CurrentProcessId()));
  // The state key set above ends in the process id, so two runs at the same time use different
  // keys.
  palm_desktop::SetupOptions desktop;
  desktop.hotSyncFolder = dir + "\\HotSync";
  desktop.buildFolder = palm_desktop::ProgramFolder();
  desktop.users = {{"Ivan Petrov", 0, "", {{1, "SD Card"}, {2, "Photos"}}},
                   {"Olga Sidorova", 0, "", {{1, "SD Card"}}},
                   {"Petr Ivanov", 0, "", {}}};
  try {
    palm_desktop::SetUp(desktop);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wizard_screens: %s\n", e.what());
    return 1;
  }

  int failures = 0;
  {
    // The wizard, the model and the libraries live in this block, so they are gone before the
    // desktop is removed below it.
    QuietUi ui;
    TPalmInstaller in;
    in.productName = "Ventara";
    in.preInstallMessageFile = dir + "\\licence.rtf";
    WriteText(in.preInstallMessageFile,
              "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fswiss Tahoma;}}\\f0\\fs18{\\b Licence agreement}\\par\\par "
              "Ventara moves the working data of travelling sales agents between the office and their Palm "
              "handhelds.\\par\\par You may install and use this copy on the computers of your company.\\par}");
    in.showLicenseAgreement = true;
    in.preInstallTitle = "License Agreement";
    in.preInstallCaption = "Please read the following license agreement carefully.";
    in.postInstallMessageFile = dir + "\\after.txt";
    WriteText(in.postInstallMessageFile,
              "Ventara is installed.\r\n\r\nRun a HotSync of each handheld to copy the program to it.");
    in.postInstallTitle = "Before you start";
    in.postInstallCaption = "Please read these notes.";
    in.installationDirectory = "C:\\Program Files\\Ventara";
    in.allowUserPathSelection = true;
    in.allowUserShortcutPathPrompt = true;
    in.shortcutFolder = "Ventara";
    // The numbers 1 to 3 are the group ids that the sample files name in their group field.
    TFileGroup program{"Ventara for the handheld", 1, true, false};
    TFileGroup tables{"Sales tables", 2, true, false};
    TFileGroup conduit{"HotSync conduit", 3, true, false};
    in.fileGroups = {program, tables, conduit};
    struct Sample {
      const char* name;
      const char* description;
      std::int16_t group;
      const char* destination;
      std::size_t size;
    };
    for (Sample s : {Sample{"ventara.prc", "Ventara", 1, "$PALM_DEVICE", 182000},
                     Sample{"prices.pdb", "Prices", 2, "$PALM_DEVICE", 64000},
                     Sample{"clients.pdb", "Clients", 2, "$PALM_DEVICE", 23500},
                     Sample{"ventcond.dll", "Conduit", 3, "$HOTSYNCDIR", 350000}}) {
      TPalmInstallerFile& file = in.installationFiles.emplace_back();
      file.fileName = s.name;
      file.fileDescription = s.description;
      file.sourcePath = dir + "\\" + s.name;
      file.destination = s.destination;
      file.fileGroup = s.group;
      file.ungrouped = false;
      // Tells the two kinds of sample destination apart by the second character: "$PALM_DEVICE"
      // gives true, "$HOTSYNCDIR" gives false.
      file.cardInstallable = file.destination[0] == '$' && file.destination[1] == 'P';
      // Filler of the stated length, because the feature tree shows sizes taken from the files.
      WriteText(file.sourcePath, std::string(s.size, 'v'));
    }
    // This early return skips the cleanup at the end of main, so the desktop is removed here.
    if (!InitLibraries(in, ui)) {
      palm_desktop::RemoveDesktop();
      return 1;
    }

    // The run callback captures this by reference. It is null until OpenModeless returns, which is
    // before any click can start the run.
    HWND window = nullptr;
    TfrmInstallationWizard wizard(&in, ui, TWizardStart::Welcome, [&](TPalmInstaller& model, TProgressView& view) {
      // The range is the four sample files. Two steps put the bar at 2 of 4 for the picture, and
      // two more fill it afterwards.
      view.SetProgressRange(static_cast<int>(model.installationFiles.size()));
      view.ShowAction("Now installing Ventara.");
      view.StepProgress();
      view.StepProgress();
      view.ShowStatus("Installing prices.pdb for Olga Sidorova... ");
      if (!Shoot(window, dir, "wizard-progress")) ++failures;
      view.StepProgress();
      view.StepProgress();
      view.ShowStatus("Installation Complete");
      return TRunOutcome::Completed;
    });
    window = wizard.OpenModeless(nullptr);
    ShowWindow(window, SW_SHOW);
    auto shoot = [&](const char* name) {
      if (!Shoot(window, dir, name)) ++failures;
    };
    shoot("wizard-welcome");
    Click(window, IDC_WIZARD_NEXT);
    // The licence has to be accepted before the next click, or Next would stay on this page and
    // the later pictures would show the wrong pages.
    SendMessageW(GetDlgItem(wizard.PanelOf(TWizardPage::PreInstallMessage), IDC_MESSAGE_ACCEPT), BM_CLICK, 0, 0);
    shoot("wizard-licence");
    Click(window, IDC_WIZARD_NEXT);
    // Opens the edit box and the browse button, which are hidden until Change is clicked.
    SendMessageW(GetDlgItem(wizard.PanelOf(TWizardPage::InstallFolder), IDC_FOLDER_CHANGE), BM_CLICK, 0, 0);
    shoot("wizard-folder");
    Click(window, IDC_WIZARD_NEXT);
    shoot("wizard-shortcuts");
    Click(window, IDC_WIZARD_NEXT);
    shoot("wizard-users");
    Click(window, IDC_WIZARD_NEXT);

    // The feature tree with the group menu open over the tables.
    HWND features = wizard.PanelOf(TWizardPage::Features);
    HWND tree = GetDlgItem(features, IDC_FEATURE_TREE);
    // Index 1 is the second group, "Sales tables"; without a file index the path means the group's
    // own node.
    HTREEITEM group = wizard.Features()->ItemOf({1, std::nullopt});
    TreeView_Expand(tree, group, TVE_EXPAND);
    RECT text{};
    // TRUE asks for the rectangle of the text alone, so the node's image lies just left of it.
    TreeView_GetItemRect(tree, group, &text, TRUE);
    std::atomic<bool> stop{false};
    // An open menu keeps the main thread inside Pump until it closes, so another thread has to
    // find it, take the picture and close it with Escape.
    auto menuShot = std::async(std::launch::async, [&] {
      while (!stop) {
        if (HWND menu = testing_support::OpenPopupMenu()) {
          UpdateWindow(menu);
          // The menu can reach past the window's edge, so the picture covers both rectangles.
          RECT area = WindowArea(window), menuArea = WindowArea(menu);
          UnionRect(&area, &area, &menuArea);
          bool saved = program_driver::SaveScreenArea(area, dir + "\\wizard-features.bmp");
          PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
          return saved;
        }
        std::this_thread::yield();
      }
      return false;
    });
    // The other thread repaints only the menu, so the expanded tree must be on the screen before
    // the menu opens.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // Eight pixels left of the text hits the image, which is what opens the menu. With text from x
    // 40 and y 20 to 36, the click is at (32, 28).
    LPARAM at = MAKELPARAM(text.left - 8, (text.top + text.bottom) / 2);
    // Both messages are queued before either is handled, because a tree view waits for the
    // button's release while it handles the press.
    PostMessageW(tree, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(tree, WM_LBUTTONUP, 0, at);
    Pump();
    // Reached once the menu has closed or if none opened. In the second case this ends the search,
    // which then returns false and counts as a failed picture.
    stop = true;
    bool menuSaved = menuShot.get();
    std::printf("wizard_screens: wizard-features %s\n", menuSaved ? "saved" : "FAILED");
    if (!menuSaved) ++failures;

    Click(window, IDC_WIZARD_NEXT);  // the run, then the closing message
    shoot("wizard-post-installation");
    Click(window, IDC_WIZARD_NEXT);
    shoot("wizard-final");
    Click(window, IDC_WIZARD_NEXT);

    // The function table is emptied before the libraries behind it are released, so it does not
    // outlast them.
    in.palm = TPalmDesktopFunctions{};
    in.userDataLibrary.reset();
    in.instAideLibrary.reset();
    in.condMgrLibrary.reset();
  }
  palm_desktop::RemoveDesktop();
  return failures == 0 ? 0 : 1;
}
