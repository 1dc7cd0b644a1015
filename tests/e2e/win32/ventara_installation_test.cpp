// Ventara through an office's day: the real Corvane.exe started from a copy
// of the product folder that scripts/package makes, with /silent
// /norestart, over a Palm Desktop with two HotSync users; each thing looked
// at where a user meets it (the PC folder, the shell's reading of the
// shortcut, the conduit in the HotSync folder and its registration,
// ventcond.ini in the Windows folder as the conduit reads it, the users'
// handheld queues, the programs list). Then the day: the real hotsync.exe
// of the HotSync folder syncs each user's simulated handheld through
// ventcond, found by its registration; Kadrel.exe, started as its
// Start-menu shortcut starts it, serves one exchange by the real
// handheld.exe. Then the programs list's command removes the product, and
// listings of the prefix before and after show that nothing of it is left
// but the users' data.
//
// The product's names are fixed (its folder, its Start-menu folder, its
// record, its programs-list entry, the creator TRvk, ventcond.ini), so two
// copies of this test must never run at once in one prefix: the test holds
// the ventcond.ini lock of the conduit tests for its whole life, which also
// keeps those tests off the Windows folder's ventcond.ini meanwhile. Only
// the installer's own file name carries the process number: its copy in the
// system folder and that copy's shared count are shared with every other
// run of Corvane.exe in the prefix.
//
// Kadrel runs one copy at a time in the whole prefix (a named event): the
// test shares CTest's lock "kadrel_instance" with the other test that runs
// Kadrel.exe. Every process the test starts is ended by its handle when a
// step fails before it ended (ProgramProcess).
#include <gtest/gtest.h>
#include <winsock2.h>
#include <objbase.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "installer/system/win32/system_folders.h"
#include "palm/desktop/desktop_state.h"
#include "platform/codepage.h"
#include "platform/directory.h"
#include "platform/path.h"
#include "platform/wide_text.h"
#include "tests/e2e/win32/office_tables.h"
#include "tests/palm/desktop/desktop_fixture.h"
#include "tests/support/plain_text.h"
#include "tests/support/win32/installed_items.h"
#include "tests/support/win32/own_temp_folder.h"
#include "tools/program_driver/win32/message_box_driver.h"
#include "tests/support/win32/prefix_listing.h"
#include "tools/program_driver/win32/process_runner.h"
#include "tests/support/win32/program_run.h"

namespace {

using desktop_testing::ReadWholeFile;
using e2e_testing::Rows;
using e2e_testing::Values;
using tables::Flavour;
using tables::TableId;
using program_driver::ProgramProcess;
using testing_support::Differences;
using testing_support::Listing;
using testing_support::ProgramRun;
using testing_support::RegistryText;
using testing_support::RunProgram;
namespace fs = std::filesystem;

using testing_support::kUninstallKeys;
using testing_support::kSharedDlls;
// The lock every test that touches the Windows folder's ventcond.ini holds.
constexpr char kSettingsFileLock[] = "ventara-conduit-tests-ventcond-ini";
const std::vector<std::string> kDatabases = {"TRvk_Article.pdb", "TRvk_Client.pdb", "TRvk_Price.pdb"};

std::string Lower(std::string text) {
  if (!text.empty()) CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

bool Exists(const std::string& ansiPath) { return GetFileAttributesA(ansiPath.c_str()) != INVALID_FILE_ATTRIBUTES; }

// std::filesystem does not take its narrow strings in the ANSI code page,
// which the product's Russian names are in here.
void RemoveAll(const std::string& ansiPath) {
  std::error_code ignored;
  fs::remove_all(fs::path(platform::Wide(ansiPath)), ignored);
}

// The key as the conduit reads it: the private-profile call under the
// file's bare name, so the Windows folder's copy.
std::string ConduitSetting(const char* key) {
  char value[MAX_PATH * 2] = {};
  GetPrivateProfileStringA("Setup", key, "", value, sizeof value, "ventcond.ini");
  return value;
}

// The folder scripts/package puts together, beside bin.
std::string PackageFolder() {
  return (fs::path(program_driver::BuiltProgramPath("Corvane.exe")).parent_path().parent_path() / "package" /
          "ventara")
      .string();
}

// The limit for a program of the day to do its part: generous, since the
// machine may be busy; only a failing run meets it.
constexpr DWORD kProgramLimitMs = 180000;
const std::vector<std::pair<std::string, TableId>> kOfficeTables = {
    {"ARTICLE", TableId::ARTICLE}, {"CLIENT", TableId::CLIENT}, {"PRICE", TableId::PRICE}};

std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& prefix) {
  std::vector<std::string> lines;
  for (const std::string& line : testing_support::SplitLines(text))
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
  return lines;
}

// The names of the files (not folders) in a folder, sorted.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
  while (FindNextFileA(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << "cannot write " << path;
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  ASSERT_EQ(written, bytes.size()) << path;
}

// A loopback port no program listens on now: asked of the system, which
// hands out a free one for port 0.
int FreeLoopbackPort() {
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return 0;
  int port = 0;
  const SOCKET probe = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof address;
  if (probe != INVALID_SOCKET && bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  if (probe != INVALID_SOCKET) closesocket(probe);
  WSACleanup();
  return port;
}

struct WindowSearch {
  DWORD processId;
  const char* className;
  HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM parameter) {
  auto& search = *reinterpret_cast<WindowSearch*>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  char className[64] = {};
  GetClassNameA(window, className, sizeof className);
  if (owner != search.processId || std::string(className) != search.className) return TRUE;
  search.found = window;
  return FALSE;
}

// The process's top-level window of that class, once it has made it;
// nullptr when the process ends first or the limit passes. Looked for
// whenever the process has been idle or 20 ms pass without its end: a
// window made in another process sends no event to wait for.
HWND WaitForTopWindow(const ProgramProcess& program, const char* className, DWORD limitMs) {
  WaitForInputIdle(program.Handle(), limitMs);
  const ULONGLONG deadline = GetTickCount64() + limitMs;
  for (;;) {
    WindowSearch search{program.Id(), className, nullptr};
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
    if (search.found) return search.found;
    if (GetTickCount64() >= deadline || WaitForSingleObject(program.Handle(), 20) == WAIT_OBJECT_0) return nullptr;
  }
}

// Clients the office adds for the first agent: a download replaces the
// handheld's clients with them.
Rows NewClients() {
  const auto ansi = [](const char* utf8) { return platform::Utf8ToAnsi(utf8); };
  return {{"CLIENT_ID", "CLNTGRP_ID", "CATEGOR_ID", "NAME", "FULL_NAME", "ADRES", "PHONE", "DEBT_CASH", "INN",
           "AUTO_PKO", "VISIT"},
          {{"21", "1", "2", ansi("Киоск «Лето»"), ansi("ЧП Летова А. А."), ansi("г. Киев, ул. Лесная, 3"),
            "044 222 33 44", "310.25", "1122334455", "T", "T"},
           {"22", "2", "1", ansi("Аптека №5"), ansi("ООО «Здоровье»"), ansi("г. Киев, пр. Мира, 40"), "", "0",
            "5544332211", "F", "F"}}};
}

class VentaraInstallation : public desktop_testing::DesktopTest {
protected:
  void SetUp() override {
    DesktopTest::SetUp();
    lock = CreateMutexA(nullptr, FALSE, kSettingsFileLock);
    ASSERT_NE(lock, nullptr);
    const DWORD waited = WaitForSingleObject(lock, INFINITE);
    ASSERT_TRUE(waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED);
    CoInitialize(nullptr);

    product = platform::Utf8ToAnsi("Вентара");
    installerName = "Corvane-" + std::to_string(GetCurrentProcessId()) + ".exe";
    system = platform::WithTrailingSeparator(installer::GetSystemFolder());
    windows = platform::WithTrailingSeparator(installer::GetWindowsFolder());
    installed = platform::WithTrailingSeparator(installer::GetProgramFilesFolder()) + product + "\\";
    links = platform::WithTrailingSeparator(installer::GetProgramsMenuFolder()) + product + "\\";
    shortcut = links + platform::Utf8ToAnsi("Сервер обмена Kadrel") + ".lnk";
    record = system + product + ".un0";
    distribution = temp_.File("ventara");
    // The handhelds and what the test hands to the programs or gets from
    // them: not the PC's, so not in the listings' comparison.
    day = temp_.File("day");
    fs::create_directory(day);
    // What an earlier run that could not end left behind.
    RemoveProduct();

    // The installer's temporary files go to this test's own folder, which
    // the listings cover: other installations in the prefix use the same
    // temporary names at the same time.
    ownTemp.emplace(temp_.File("temp"));
    sharedTemp = ownTemp->SharedFolder();
  }

  void TearDown() override {
    ownTemp.reset();
    RemoveProduct();
    CoUninitialize();
    if (lock) {
      ReleaseMutex(lock);
      CloseHandle(lock);
    }
    DesktopTest::TearDown();
  }

  // Everything of the product outside the test's own folder, whether the
  // removal took it or not.
  void RemoveProduct() {
    RemoveAll(installed);
    RemoveAll(links);
    DeleteFileA((windows + "ventcond.ini").c_str());
    DeleteFileA(record.c_str());
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, (std::string(kUninstallKeys) + "\\" + product).c_str());
    palm_desktop::RemoveConduit(palm_desktop::CreatorFromText("TRvk"));
    // The installer's copy, which cannot delete itself while it runs, is
    // not kept until the prefix restarts.
    testing_support::RemoveInstallerCopy(installerName);
  }

  // Everything below C:\ but the temp folders the tests of the prefix
  // share (this test's own folder is listed) and Wine's own; the keys an
  // installation touches; the Conduit Manager's list.
  Listing TakeListing() {
    std::string temp = sharedTemp;
    Listing listing = testing_support::ListFiles("C:\\", {Lower(temp), Lower(windows + "temp")}, {Lower(temp_.Path())});
    for (const Listing& part : {testing_support::ListRegistry(HKEY_LOCAL_MACHINE, "HKLM", kUninstallKeys),
                                testing_support::ListRegistry(HKEY_LOCAL_MACHINE, "HKLM", kSharedDlls),
                                testing_support::ListRegistry(HKEY_CURRENT_USER, "HKCU", "Software\\" + product),
                                ConduitList()})
      listing.insert(part.begin(), part.end());
    return listing;
  }

  // Each line of a registration followed by its creator ID, so that
  // Ventara's own can be told.
  Listing ConduitList() {
    Listing listing;
    for (const palm_desktop::Conduit& conduit : palm_desktop::ListConduits())
      for (const std::string& line : testing_support::ListRegistry(HKEY_CURRENT_USER, "HKCU", conduit.key))
        listing.insert(line + " [" + palm_desktop::CreatorText(conduit.creator) + "]");
    return listing;
  }

  // The differences that are this product's, and nothing of the tests
  // beside it. The installer tests' sample product is named "Вентара
  // Образец <n>", so the product's own name counts only where it ends a
  // path component (or names the record or a value of its key).
  std::vector<std::string> OurDifferences(const Listing& before, const Listing& after) const {
    std::vector<std::string> ours =
        Differences(before, after, {installerName, "[TRvk]", temp_.Path(), windows + "ventcond.ini"});
    const std::string dayLine = Lower(day);
    ours.erase(std::remove_if(ours.begin(), ours.end(),
                              [&](const std::string& line) { return Lower(line).compare(4, dayLine.size(), dayLine) == 0; }),
               ours.end());
    std::string name = Lower(product);
    name.insert(name.begin(), '\\');
    for (const std::string& line : Differences(before, after, {name})) {
      const std::string lower = Lower(line);
      for (std::size_t at = lower.find(name); at != std::string::npos; at = lower.find(name, at + 1)) {
        const std::size_t next = at + name.size();
        if (next == lower.size() || std::string("\\[.").find(lower[next]) != std::string::npos) {
          if (std::find(ours.begin(), ours.end(), line) == ours.end()) ours.push_back(line);
          break;
        }
      }
    }
    return ours;
  }

  // --- the steps ---

  void MakeOfficeDesktop() {
    MakeDesktop({{"Anna", 0, "", {}}, {platform::Utf8ToAnsi("Мария"), 0, "", {}}});
    users = palm_desktop::ReadDesktop().users;
    ASSERT_EQ(users.size(), 2u);
    hotSync = platform::WithTrailingSeparator(HotSyncFolder());
  }

  // The product folder as it is copied to the office PC; the installer
  // under a name of this process's own (see the top).
  void CopyPackage() {
    ASSERT_TRUE(fs::exists(fs::path(PackageFolder()) / "settings.xml"))
        << "no product folder in " << PackageFolder() << ": run scripts/package";
    fs::copy(PackageFolder(), distribution, fs::copy_options::recursive);
    fs::rename(fs::path(distribution) / "Corvane.exe", fs::path(distribution) / installerName);
  }

  void InstallSilently() {
    const ProgramRun install =
        RunProgram((fs::path(distribution) / installerName).string(), {"/silent", "/norestart"}, distribution);
    EXPECT_TRUE(install.boxes.empty()) << install.boxes.front();
    ASSERT_EQ(install.exitCode, 0u);
  }

  // The PC folder the person (here the default) chose, and the shortcut
  // as the shell reads it: Kadrel started in its own folder, where it
  // keeps Kadrel.ini and its log.
  void CheckServerProgram() {
    EXPECT_EQ(ReadWholeFile(installed + "Kadrel.exe"), ReadWholeFile(distribution + "\\Kadrel.exe"));
    EXPECT_TRUE(Exists(installed + "ventini.exe"));
    const std::optional<testing_support::ShellLink> link = testing_support::ReadShellLink(shortcut);
    ASSERT_TRUE(link) << "no shortcut " << shortcut;
    EXPECT_EQ(link->path, installed + "Kadrel.exe");
    EXPECT_EQ(platform::WithTrailingSeparator(link->workingFolder), installed);
  }

  // The conduit in the HotSync folder, registered for the handheld
  // application's creator; HotSync asked to read the registrations again.
  void CheckConduit() {
    EXPECT_EQ(ReadWholeFile(hotSync + "ventcond.dll"), ReadWholeFile(distribution + "\\ventcond.dll"));
    const std::optional<palm_desktop::Conduit> conduit = palm_desktop::FindConduit(palm_desktop::CreatorFromText("TRvk"));
    ASSERT_TRUE(conduit) << "no conduit registered for TRvk";
    const auto text = [&](const char* name) { return conduit->texts.count(name) ? conduit->texts.at(name) : ""; };
    EXPECT_EQ(text("conduit"), hotSync + "ventcond.dll");
    EXPECT_EQ(text("Title"), product);
    EXPECT_EQ(palm_desktop::ReadDesktop().restartRequests, 1u) << "HotSync was not asked to restart once";
  }

  // ventcond.ini in the Windows folder, pointing below the PC folder.
  void CheckConduitSettings() {
    ASSERT_TRUE(Exists(windows + "ventcond.ini")) << "no ventcond.ini in " << windows;
    EXPECT_EQ(ConduitSetting("OutPath"), installed + "HotSync\\Upload");
    EXPECT_EQ(ConduitSetting("InPath"), installed + "HotSync\\Download");
  }

  // The office tables queued for each user's handheld memory.
  void CheckHandheldQueues() {
    for (const palm_desktop::User& user : users) {
      SCOPED_TRACE(user.name);
      EXPECT_EQ(palm_desktop::QueuedFiles(user, std::nullopt), kDatabases);
      for (const std::string& database : kDatabases)
        EXPECT_EQ(ReadWholeFile(palm_desktop::QueueFolder(user, std::nullopt) + "\\" + database),
                  ReadWholeFile(distribution + "\\" + database))
            << database;
    }
  }

  // The programs list's entry, naming the record the removal plays.
  void CheckProgramsList() {
    const std::string key = std::string(kUninstallKeys) + "\\" + product;
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, key, "DisplayName"), product);
    const std::optional<std::string> command = RegistryText(HKEY_LOCAL_MACHINE, key, "UninstallString");
    ASSERT_TRUE(command) << "no programs-list entry";
    ASSERT_EQ(*command, system + installerName + " /u \"" + record + "\"");
    EXPECT_TRUE(Exists(record)) << "no record " << record;
  }

  // The listings see what the installation made, so that the comparison
  // after the removal means something.
  void CheckListingSeesTheInstallation(const Listing& before) {
    const std::vector<std::string> made = OurDifferences(before, TakeListing());
    for (const std::string& path : {installed + "kadrel.exe", shortcut, windows + "ventcond.ini", record,
                                    hotSync + "ventcond.dll"}) {
      const std::string start = "+ F " + Lower(path) + " ";
      EXPECT_TRUE(std::any_of(made.begin(), made.end(), [&](const std::string& line) { return line.rfind(start, 0) == 0; }))
          << "not in the listing: " << start;
    }
  }

  // --- the day ---

  // The office's new clients for the first user, left in that user's
  // download folder below the InPath that ventcond.ini names.
  void PutDownloadTable() {
    const std::string folder = ConduitSetting("InPath") + "\\" + users[0].name;
    platform::MakeDirectories(folder);
    downloadTable = folder + "\\CLIENT.DBF";
    e2e_testing::WriteTable(downloadTable, Flavour::Conduit, TableId::CLIENT, NewClients());
  }

  // One HotSync of the user's handheld, as the HotSync Manager of the
  // Palm Desktop runs it: the queued databases go onto the handheld, then
  // ventcond, found by its registration, uploads the handheld's tables
  // and downloads what the office left. `clients` is what the handheld's
  // client database must hold afterwards.
  void SyncHandheld(const palm_desktop::User& user, const std::string& handheld, const Rows& clients) {
    SCOPED_TRACE(user.name);
    fs::create_directory(handheld);
    const std::string output = handheld + ".txt";
    std::string out;
    {
      ProgramProcess hotsync(hotSync + "hotsync.exe", {"--handheld", handheld, "--user", user.name}, day, output);
      const DWORD code = hotsync.Wait(kProgramLimitMs);
      out = ReadWholeFile(output);
      ASSERT_EQ(code, 0u) << out;
    }

    std::vector<std::string> installs;
    for (const std::string& database : kDatabases) {
      installs.push_back("Installed: " + database + " -> " + handheld + "\\" + database);
      EXPECT_TRUE(Exists(handheld + "\\" + database)) << database << " is not on the handheld";
    }
    EXPECT_EQ(LinesStartingWith(out, "Installed: "), installs) << out;
    EXPECT_EQ(palm_desktop::QueuedFiles(user, std::nullopt), std::vector<std::string>{}) << "left in the queue";
    EXPECT_EQ(LinesStartingWith(out, "Conduit: "),
              std::vector<std::string>{"Conduit: " + product + " 'TRvk' " + hotSync + "ventcond.dll"})
        << out;

    // The upload: the handheld's tables, the demo data the databases were
    // made from (through the conduit's tables, whose text is OEM 866), in
    // the user's own folder.
    const std::string upload = ConduitSetting("OutPath") + "\\" + user.name;
    EXPECT_EQ(FilesIn(upload), (std::vector<std::string>{"ARTICLE.DBF", "CLIENT.DBF", "PRICE.DBF"})) << upload;
    for (const auto& [name, id] : kOfficeTables) {
      const Rows demo = e2e_testing::AsStored(e2e_testing::DemoRows(name), Flavour::Conduit, id, day);
      EXPECT_EQ(e2e_testing::TableValues(upload + "\\" + name + ".DBF", Flavour::Conduit, demo.columns), demo.values)
          << name << " uploaded";
    }
    // The download (or, for the other user, none).
    const Rows stored = e2e_testing::AsStored(clients, Flavour::Conduit, TableId::CLIENT, day);
    EXPECT_EQ(e2e_testing::HandheldValues(handheld + "\\TRvk_Client.pdb", TableId::CLIENT, stored.columns, day),
              stored.values)
        << "the handheld's clients";
  }

  void SyncEachUser() {
    ASSERT_NO_FATAL_FAILURE(PutDownloadTable());
    ASSERT_NO_FATAL_FAILURE(SyncHandheld(users[0], day + "\\handheld-1", NewClients()));
    EXPECT_FALSE(Exists(downloadTable)) << "the download left " << downloadTable;
    ASSERT_NO_FATAL_FAILURE(SyncHandheld(users[1], day + "\\handheld-2", e2e_testing::DemoRows("CLIENT")));
  }

  // Kadrel started as the Start menu starts it, with the office's settings
  // beside it, serving one exchange of the first user's handheld; its
  // information box at the end answered, and the program closed as a
  // person closes it.
  void ServeOneExchange() {
    const std::optional<testing_support::ShellLink> link = testing_support::ReadShellLink(shortcut);
    ASSERT_TRUE(link) << "no shortcut " << shortcut;
    agent = users[0].name;
    agents = installed + "Agents";
    const int port = FreeLoopbackPort();
    ASSERT_NE(port, 0) << "no free loopback port";
    // Kadrel reads its settings beside itself.
    const std::string kadrelFolder = platform::Ansi(fs::path(platform::Wide(link->path)).parent_path().wstring());
    ASSERT_NO_FATAL_FAILURE(WriteWholeFile(kadrelFolder + "\\Kadrel.ini", "[CONFIG]\r\nPATH=" + agents + "\\\r\nPORT=" +
                                                                             std::to_string(port) + "\r\n"));
    platform::MakeDirectories(agents + "\\" + agent + "\\OUT");
    for (const auto& [name, id] : kOfficeTables)
      e2e_testing::WriteTable(agents + "\\" + agent + "\\OUT\\" + name + ".DBF", Flavour::Server, id,
                              e2e_testing::DemoRows(name));
    const std::string sale = day + "\\SALE.dbf", received = day + "\\received", output = day + "\\exchange.txt";
    e2e_testing::WriteTable(sale, Flavour::Conduit, TableId::SALE, e2e_testing::DemoRows("SALE"));

    ProgramProcess kadrel(link->path, {}, link->workingFolder);
    const HWND window = WaitForTopWindow(kadrel, "TMainF", kProgramLimitMs);
    ASSERT_NE(window, nullptr) << "Kadrel showed no main window";
    std::string out;
    {
      ProgramProcess handheld(program_driver::BuiltProgramPath("handheld.exe"),
                              {"exchange", "--port", std::to_string(port), "--agent", agent, "--send", sale, "--receive",
                               received},
                              day, output);
      const program_driver::MessageBoxSeen box =
          program_driver::WaitForMessageBox(kadrel.Handle(), "Вентара", kProgramLimitMs);
      ASSERT_TRUE(box) << "Kadrel showed no box at the exchange's end; the handheld wrote:\n" << ReadWholeFile(output);
      EXPECT_EQ(box.text, "Агент " + platform::AnsiToUtf8(agent) + " - обмен данными закончен.");
      program_driver::PressButton(box, IDOK);
      const DWORD code = handheld.Wait(kProgramLimitMs);
      out = ReadWholeFile(output);
      EXPECT_EQ(code, 0u) << out;
    }
    ASSERT_TRUE(PostMessageA(window, WM_CLOSE, 0, 0));
    EXPECT_EQ(kadrel.Wait(kProgramLimitMs), 0u) << "Kadrel did not end when closed";

    // The handheld's sales for the office, their text in OEM 866 as the
    // office's program reads Kadrel's tables; the office tables on the
    // handheld, as many of their fields as the handheld takes.
    const std::string in = agents + "\\" + agent + "\\IN";
    EXPECT_EQ(FilesIn(in), std::vector<std::string>{"SALE.dbf"}) << in;
    const Rows sent = e2e_testing::AsStored(e2e_testing::DemoRows("SALE"), Flavour::Conduit, TableId::SALE, day);
    EXPECT_EQ(e2e_testing::TableValues(in + "\\SALE.dbf", Flavour::Server, sent.columns, e2e_testing::TextBytes::Oem),
              sent.values);
    EXPECT_EQ(FilesIn(received), (std::vector<std::string>{"ARTICLE.csv", "CLIENT.csv", "PRICE.csv"})) << out;
    for (const auto& [name, id] : kOfficeTables) {
      const Rows got = e2e_testing::AnsiCsvRows(received + "\\" + name + ".csv");
      EXPECT_FALSE(got.columns.empty()) << name;
      const Rows office = e2e_testing::AsStored(e2e_testing::DemoRows(name), Flavour::Server, id, day);
      EXPECT_EQ(got.values, e2e_testing::Project(office, got.columns)) << name << " received";
    }
  }

  // The PC folder holds the users' data now, so the removal leaves it and
  // says so.
  void RemoveByProgramsList() {
    const ProgramRun removal = RunProgram(system + installerName, {"/u", record}, distribution);
    EXPECT_EQ(removal.boxes,
              (std::vector<std::string>{"Corvane removal: Some parts of the product were left in place:\r\nDirectory " +
                                            platform::AnsiToUtf8(installed) + " is not empty.\r\n",
                                        "Corvane removal: Please restart HotSync to complete the removal of this product"}));
    EXPECT_EQ(removal.exitCode, 0u);
  }

  // What stays: the users' data in the PC folder (Kadrel's settings and
  // log, the agents' folder with the record of exchanges, the sales
  // received and the office's folder for tables to send, which the
  // exchange emptied, and HotSync's upload and download folders, the
  // latter emptied by the download); the
  // Palm Desktop stand-in's call log; the installer's running copy, which
  // goes at the next restart. The handheld queues were emptied by the
  // HotSyncs. Nothing else of the product, ventcond.ini included.
  void CheckNothingLeft(const Listing& before) {
    EXPECT_FALSE(palm_desktop::FindConduit(palm_desktop::CreatorFromText("TRvk")));
    EXPECT_FALSE(Exists(windows + "ventcond.ini"));
    std::vector<std::string> expected;
    const auto stays = [&](const std::string& path) { expected.push_back("+ F " + Lower(path)); };
    const auto staysFolder = [&](const std::string& path) { expected.push_back("+ D " + Lower(path)); };
    const std::string pc = platform::WithoutTrailingSeparators(installed), agentFolder = agents + "\\" + agent;
    for (const std::string& folder : {pc, agents, agentFolder, agentFolder + "\\IN", agentFolder + "\\OUT",
                                      pc + "\\HotSync", pc + "\\HotSync\\Download",
                                      pc + "\\HotSync\\Download\\" + users[0].name, pc + "\\HotSync\\Upload"})
      staysFolder(folder);
    for (const std::string& file : {pc + "\\Kadrel.ini", pc + "\\Kadrel.log", agents + "\\Exchanges.csv",
                                    agentFolder + "\\IN\\SALE.dbf"})
      stays(file);
    for (const palm_desktop::User& user : users) {
      staysFolder(pc + "\\HotSync\\Upload\\" + user.name);
      for (const auto& [name, id] : kOfficeTables) stays(pc + "\\HotSync\\Upload\\" + user.name + "\\" + name + ".DBF");
    }
    stays(hotSync + palm_desktop::kCallLogName);
    stays(system + installerName);
    std::vector<std::string> left = OurDifferences(before, TakeListing());
    // The sizes and times of the files that stay are not to be pinned.
    for (std::string& line : left)
      if (line.rfind("+ F ", 0) == 0) line = line.substr(0, line.rfind(' ', line.rfind(' ') - 1));
    std::sort(expected.begin(), expected.end());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, expected);
  }

  HANDLE lock = nullptr;
  std::string product, installerName, system, windows, installed, links, shortcut, record, distribution, hotSync,
      sharedTemp, day, downloadTable, agent, agents;
  std::vector<palm_desktop::User> users;
  std::optional<testing_support::OwnTempFolder> ownTemp;
};

TEST_F(VentaraInstallation, SilentlyForTwoUsersThroughHotSyncAndAnExchangeThenRemovedByTheProgramsList) {
  ASSERT_NO_FATAL_FAILURE(MakeOfficeDesktop());
  ASSERT_NO_FATAL_FAILURE(CopyPackage());
  const Listing before = TakeListing();

  ASSERT_NO_FATAL_FAILURE(InstallSilently());
  CheckServerProgram();
  CheckConduit();
  CheckConduitSettings();
  CheckHandheldQueues();
  ASSERT_NO_FATAL_FAILURE(CheckProgramsList());
  CheckListingSeesTheInstallation(before);

  ASSERT_NO_FATAL_FAILURE(SyncEachUser());
  ASSERT_NO_FATAL_FAILURE(ServeOneExchange());

  ASSERT_NO_FATAL_FAILURE(RemoveByProgramsList());
  CheckNothingLeft(before);
}

}  // namespace
