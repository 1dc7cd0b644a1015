// palmdesk: makes a Palm Desktop stand-in in this Windows (or Wine prefix),
// shows what its libraries were asked to do, and removes it.
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "palm/desktop/desktop_state.h"
#include "platform/console_text.h"

using namespace palm_desktop;

namespace {

constexpr char kDefaultFolder[] = "C:\\Program Files\\Palm";

constexpr char kUsage[] =
    "Usage:\n"
    "  palmdesk setup [--folder FOLDER] [--user NAME[:CARD...]]... [--variant VARIANT]\n"
    "                 [--fault-plan RULES]\n"
    "      Makes a Palm Desktop stand-in: the HotSync folder (default\n"
    "      \"C:\\Program Files\\Palm\") with CondMgr.dll, InstAide.dll, UserData.dll,\n"
    "      hsAPI.dll and hotsync.exe, CondMgr.dll also in the system folder, and the\n"
    "      HotSync users in the order given. A CARD is DISPLAYNAME or\n"
    "      DISPLAYNAME=MEDIA with a four-character media code ('pnps' hides the\n"
    "      slot); a user's cards go into slots 0, 1, ... An earlier stand-in of the\n"
    "      same registry key is replaced.\n"
    "      Variants: current (default), no-notifiers, no-slots, no-user-folder,\n"
    "      no-app-status, no-userdata (no UserData.dll in the HotSync folder).\n"
    "      RULES: CALL:K:CODE,... makes call CALL return CODE at its K-th use.\n"
    "  palmdesk show\n"
    "      Prints the users, cards, install queues, conduits, notifiers, restart\n"
    "      requests and the fault plan.\n"
    "  palmdesk remove\n"
    "      Removes the stand-in's registry key and HotSync folder (registered\n"
    "      conduits stay; they belong to every stand-in of this Windows user).\n"
    "\n"
    "The state lives below HKEY_CURRENT_USER\\Software\\Ventara\\Palm Desktop, or\n"
    "below the key that the environment variable VENTARA_PALM_DESKTOP names.\n"
    "The libraries are taken from palmdesk's own folder.\n"
    "Exit codes: 0 done, 1 failed, 2 wrong usage.\n";

// Marks wrong usage, which main answers with the usage text and exit code 2; any other exception
// gives 1.
class EUsage : public Exception {
public:
  using Exception::Exception;
};

// Takes ANSI text, the form in which Setup holds its converted arguments.
void Print(const std::string& ansi) { platform::WriteAnsiLine(stdout, ansi); }

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t cut = text.find(separator, start);
    // Without a further separator `cut` is npos and the length becomes huge; substr then stops at
    // the end of the text. Empty parts are kept, so "A:" gives "A" and "".
    parts.push_back(text.substr(start, cut - start));
    if (cut == std::string::npos) return parts;
    start = cut + 1;
  }
}

// Reads NAME[:CARD...] in which the position of a card decides its slot: "U:MAIN:EXT=pnps" gives
// user U with MAIN in slot 0, its media left at the default, and EXT in slot 1 with the media code
// pnps. A colon always separates, so neither a name nor a card can contain one.
User ParseUser(const std::string& text) {
  const std::vector<std::string> parts = Split(text, ':');
  User user;
  user.name = parts[0];
  if (user.name.empty()) throw EUsage("--user needs a name: \"" + text + "\"");
  for (std::size_t i = 1; i < parts.size(); ++i) {
    Card card;
    card.slot = static_cast<std::uint32_t>(i - 1);
    // The last equals sign starts the media code, so a display name may hold one itself:
    // "A=B=pnps" is the card "A=B". Without any, substr up to npos takes the whole part as the
    // name.
    const std::size_t equals = parts[i].rfind('=');
    card.displayName = parts[i].substr(0, equals);
    if (equals != std::string::npos) {
      const std::string media = parts[i].substr(equals + 1);
      if (media.size() != 4) throw EUsage("a media code has four characters: \"" + media + "\" in \"" + text + "\"");
      card.media = CreatorFromText(media);
    }
    // Catches a trailing colon, as in "U:", as well as a card given only by its media code, as in
    // "U:=pnps".
    if (card.displayName.empty()) throw EUsage("a card needs a display name: \"" + text + "\"");
    user.cards.push_back(card);
  }
  return user;
}

// Describes one install queue on a single line: without a slot the handheld's own, with a slot
// that card's. The same slot must go to both the folder and the file lookup, or the line would
// list files of another queue.
std::string Queue(const User& user, std::optional<std::uint32_t> slot) {
  std::string line = "queue " + QueueFolder(user, slot) + ":";
  const std::vector<std::string> files = QueuedFiles(user, slot);
  if (files.empty()) line += " empty";
  for (const std::string& file : files) line += " " + file;
  return line;
}

int Setup(const std::vector<std::string>& args) {
  SetupOptions options;
  options.hotSyncFolder = kDefaultFolder;
  options.buildFolder = ProgramFolder();
  // Left unset when the option is absent, so that SetFaultPlan is called only for a plan that was
  // really given.
  std::optional<std::string> faultPlan;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Moves the enclosing loop's index on to the value, so the loop does not read it again as an
    // option. `arg` still refers to the option itself and can name it in the message. Values are
    // converted to ANSI here, once for all options.
    auto value = [&]() -> std::string {
      if (i + 1 >= args.size()) throw EUsage(arg + " needs a value");
      return platform::UserTextToAnsi(args[++i]);
    };
    if (arg == "--folder") {
      options.hotSyncFolder = value();
    } else if (arg == "--user") {
      // Each --user adds one more user, which keeps them in the order given.
      options.users.push_back(ParseUser(value()));
    } else if (arg == "--variant") {
      const std::string name = value();
      std::optional<Variant> variant = ParseVariant(name);
      if (!variant) throw EUsage("unknown variant \"" + name + "\"");
      options.variant = *variant;
    } else if (arg == "--fault-plan") {
      faultPlan = value();
    } else {
      throw EUsage("unknown option for setup: \"" + arg + "\"");
    }
  }
  SetUp(options);
  if (faultPlan) SetFaultPlan(*faultPlan);
  Print("Palm Desktop stand-in set up in " + options.hotSyncFolder + " (HKEY_CURRENT_USER\\" + StateKey() + ")");
  return 0;
}

int Show() {
  // The state is read once for the users, notifiers and counters; the queued files and the
  // conduits are looked up separately further down.
  const DesktopState desk = ReadDesktop();
  Print("Palm Desktop stand-in: HKEY_CURRENT_USER\\" + StateKey());
  Print("HotSync program: " + desk.hotSyncProgram);
  Print("Variant: " + std::string(VariantName(desk.variant)));
  Print("User root: " + desk.userRoot);
  Print("Users: " + std::to_string(desk.users.size()));
  for (std::size_t i = 0; i < desk.users.size(); ++i) {
    const User& user = desk.users[i];
    Print("  " + std::to_string(i) + " \"" + user.name + "\" ID " + std::to_string(user.id) + ", folder \"" +
          user.folder + "\"");
    // The handheld's queue comes first, then one line for each card with the queue of its slot.
    Print("    handheld " + Queue(user, std::nullopt));
    for (const Card& card : user.cards)
      Print("    slot " + std::to_string(card.slot) + " \"" + card.displayName + "\" '" + CreatorText(card.media) +
            "' " + Queue(user, card.slot));
  }
  // A missing list is told apart from an empty one, which prints as "Notifiers: 0".
  if (!desk.hasNotifierList) {
    Print("Notifiers: no list");
  } else {
    Print("Notifiers: " + std::to_string(desk.notifiers.size()));
    for (const std::string& notifier : desk.notifiers) Print("  " + notifier);
  }
  Print("Restart requests: " + std::to_string(desk.restartRequests));
  Print("Fault plan: " + (desk.faultPlan.empty() ? std::string("none") : desk.faultPlan));
  const std::vector<Conduit> conduits = ListConduits();
  Print("Conduits (HKEY_CURRENT_USER\\" + std::string(kConduitListKey) + "): " + std::to_string(conduits.size()));
  for (const Conduit& conduit : conduits) {
    std::string line = "  '" + CreatorText(conduit.creator) + "' " +
                       conduit.key.substr(conduit.key.find_last_of('\\') + 1) + " type " +
                       std::to_string(conduit.type) + " priority " + std::to_string(conduit.priority);
    for (const auto& [name, text] : conduit.texts) line += " " + name + "=\"" + text + "\"";
    Print(line);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Help is looked for among all arguments before anything runs, so "remove --help" removes
  // nothing.
  for (const std::string& arg : args)
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
  try {
    if (args.empty()) throw EUsage("no command given");
    const std::string command = args[0];
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (command == "setup") return Setup(rest);
    // Only setup takes arguments and it has returned above; stopping here keeps "remove" with a
    // stray argument from removing anything.
    if (!rest.empty()) throw EUsage(command + " takes no arguments");
    if (command == "show") return Show();
    if (command == "remove") {
      // Has to be asked before the removal, since afterwards the answer could no longer tell
      // whether there was anything to remove.
      const bool existed = DesktopExists();
      RemoveDesktop();
      Print(existed ? "Palm Desktop stand-in removed (HKEY_CURRENT_USER\\" + StateKey() + ")"
                    : "No Palm Desktop stand-in at HKEY_CURRENT_USER\\" + StateKey() + "; nothing to remove");
      return 0;
    }
    throw EUsage("unknown command \"" + command + "\"");
  } catch (const EUsage& e) {
    // This handler must stay ahead of the general one: EUsage would otherwise be caught there too
    // and end with 1 and no usage text.
    std::cerr << "palmdesk: " << e.what() << "\n\n" << kUsage;
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "palmdesk: " << platform::AnsiToTerminal(e.what()) << "\n";
    return 1;
  }
}
