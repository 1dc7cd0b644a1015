// TPalmInstaller::LoadSettings: the settings document read in its fixed
// order; the first failure ends the load.
#include <exception>

#include "installer/conduit_manager.h"
#include "installer/conduit_registry_error.h"
#include "installer/corvane_types.h"
#include "installer/path_macros.h"
#include "installer/settings_checks.h"
#include "installer/settings_errors.h"
#include "installer/settings_host.h"
#include "installer/settings_readers.h"
#include "installer/source_path.h"
#include "installer/xml_document.h"
#include "platform/file.h"
#include "platform/host_locale.h"
#include "platform/path.h"

namespace installer {
namespace {

// The HotSync program's folder through the Conduit Manager library, which
// stays loaded in the installer.
std::string LookUpHotSyncFolder(TPalmInstaller& installer) {
  // The library has to be loaded before the folder can be asked for; an empty answer ends the
  // whole load.
  installer::LoadConduitManager(installer);
  std::string folder = installer::AskHotSyncFolder(installer);
  if (folder.empty())
    throw ESettingsError("Unable to locate HotSync installation directory.  Check your Palm software installation.");
  // Kept in the installer as well as returned, because RunMacroFolders later takes the HotSync
  // folder from this member.
  installer.hotSyncDirectory = folder;
  return folder;
}

void ReadSettings(TPalmInstaller& in, const XmlElement& root) {
  in.genDebugLog = ReadNodeBoolean(root, "genDebugLog", false);
  if (in.genDebugLog) in.StartLog();
  in.forceRebootAfterInstall = ReadNodeBoolean(root, "forceRebootAfterInstall", false);

  if (NodeExists(root, "jSyncInstaller")) {
    const XmlElement& java = ContainerChild(root, "jSyncInstaller");
    in.javaInstallerFile = ReadNodeText(java, "fileName", "JSyncInstaller.exe");
    in.javaInstallerHidden = ReadNodeBoolean(java, "runHidden", true);
  }
  if (NodeExists(root, "COMInstaller")) {
    const XmlElement& com = ContainerChild(root, "COMInstaller");
    in.comInstallerFile = ReadNodeText(com, "fileName", "PalmCOMInstaller.exe");
    in.comInstallerHidden = ReadNodeBoolean(com, "runHidden", true);
  }

  in.productName = DirectChildText(root, "productName");
  if (in.productName.empty()) throw Exception("Product Name must be defined.");
  if (const std::string fault = ProductNameFault(in.productName); !fault.empty())
    throw Exception("Product Name \"" + in.productName +
                    "\" cannot name the uninstall record and the Windows programs entry: " + fault + ".");
  in.productVersion = ReadNodeText(root, "productVersion", "");
  in.publisher = ReadNodeText(root, "publisher", "");
  in.showFileGroupDetails = ReadNodeBoolean(root, "showFileGroupDetails", false);

  if (NodeExists(root, "preInstallationMessage")) {
    const XmlElement& pre = ContainerChild(root, "preInstallationMessage");
    in.preInstallMessageFile = ResolveSourcePath(in.sourceFolder, DirectChildText(pre, "fileName"));
    if (!platform::FileExists(in.preInstallMessageFile))
      throw Exception("Unable to locate pre-Install Message file.  Installation archive not complete");
    in.showLicenseAgreement = ReadNodeBoolean(pre, "showLicenseAgreementRadioButtons", false);
    in.preInstallCaption = ReadNodeText(pre, "caption", "");
    in.preInstallTitle = ReadNodeText(pre, "title", in.productName);
    in.hasDefaultAcceptance = NodeExists(pre, "defaultAcceptanceTo");
    in.defaultAccept = ReadNodeText(pre, "defaultAcceptanceTo", "DoNotAccept") == "Accept";
  }
  if (NodeExists(root, "postInstallationMessage")) {
    const XmlElement& post = ContainerChild(root, "postInstallationMessage");
    in.postInstallCaption = ReadNodeText(post, "caption", "");
    in.postInstallTitle = ReadNodeText(post, "title", in.productName);
    in.postInstallMessageFile = ResolveSourcePath(in.sourceFolder, DirectChildText(post, "fileName"));
    if (!platform::FileExists(in.postInstallMessageFile))
      throw Exception("Unable to locate post-Install Message file.  Installation archive not complete");
  }

  in.showFinalThankYouMessage = ReadNodeBoolean(root, "showFinalThankYouMessage", false);
  in.silentMode = ReadNodeBoolean(root, "silentMode", false);
  in.installationDirectory = installer::ExpandInstallFolderAtLoad(ReadNodeText(root, "defaultPCInstallationPath", ""),
                                                                  in.loadFolders, [&] { return LookUpHotSyncFolder(in); });
  in.allowUserPathSelection = ReadNodeBoolean(root, "allowUserPathSelection", false);

  if (NodeExists(root, "silentModeOverrides")) {
    const XmlElement& overrides = ContainerChild(root, "silentModeOverrides");
    in.silentShowUserSelection = ReadNodeBoolean(overrides, "showUserSelection", false);
    in.silentShowPreInstallMessage = ReadNodeBoolean(overrides, "showPreInstallationMessage", false);
    if (in.silentShowPreInstallMessage && !platform::FileExists(in.preInstallMessageFile))
      throw Exception("Pre Install Message file not found.\nInstallation Archive not complete");
    in.silentShowPostInstallMessage = ReadNodeBoolean(overrides, "showPostInstallationMessage", false);
    if (in.silentShowPostInstallMessage && !platform::FileExists(in.postInstallMessageFile))
      throw Exception("Post Install Message file not found.\nInstallation Archive not complete");
  }
  if (NodeExists(root, "shortCutDefaults")) {
    const XmlElement& shortcuts = ContainerChild(root, "shortCutDefaults");
    in.shortcutFolder = ReadNodeText(shortcuts, "defaultShortCutPath", in.productName);
    in.allowUserShortcutPathPrompt = ReadNodeBoolean(shortcuts, "allowUserShortcutPathPrompt", true);
  }

  for (const XmlElement& child : root.children)
    if (child.name == "fileGroup") in.fileGroups.push_back(ReadFileGroup(child));

  const std::string separator = platform::HostDecimalSeparator();
  for (const XmlElement& child : root.children) {
    if (child.name != "installationFile") continue;
    in.installationFiles.push_back(ReadInstallationFile(child, in.sourceFolder, true, separator));
    const TPalmInstallerFile& file = in.installationFiles.back();
    if (!platform::FileExists(file.sourcePath))
      throw Exception("Unable to locate installation file \"" + file.fileName + "\"");
    // A destination written out is checked now when every folder it names
    // is known; the others when the run starts.
    if (!file.executeOnly && NodeExists(child, "destination") && !NamesRunTimeFolder(file.destination))
      CheckDestination(file.fileName, file.destination, in.loadFolders);
  }
  if (in.installationFiles.empty()) throw Exception("Unable to locate installation file \"\"");

  if (NodeExists(root, "registryChanges")) {
    for (const XmlElement& child : ContainerChild(root, "registryChanges").children) {
      if (child.name == "registryFile") {
        in.registryFiles.push_back(DirectChildText(child, "fileName"));
        in.conduitReplacementFiles.push_back(ReadNodeText(child, "conduitReplacementFilename", ""));
      } else {
        in.registryChanges.push_back(ReadRegChanges(child));
      }
    }
  }
}

}  // namespace
}  // namespace installer

void TPalmInstaller::LoadSettings(const std::string& settingsPath) {
  // Not wrapped: the user is told differently about a document that could
  // not be opened or parsed.
  const installer::XmlElement root = installer::LoadXmlDocument(settingsPath);
  const std::string folder = platform::ParentFolder(settingsPath);
  sourceFolder = folder.empty() ? std::string() : platform::WithTrailingSeparator(folder);
  try {
    installer::ReadSettings(*this, root);
  } catch (const std::exception& e) {
    throw ESettingsError("Error in Installation Settings: " + std::string(e.what()));
  }
}
