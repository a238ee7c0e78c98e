/*
 * Reads a settings file into an XML document when constructed. When the file has bytes but gives
 * no root, it is copied aside and an empty "Configuration" root is created. Each getter and setter
 * parses its key into a KeyPath and resolves it against the root, creating elements only when
 * writing. It then reads or writes one attribute, and the typed variants convert through text. The
 * indexed helpers find, or make room for, a sibling element identified by one attribute's value.
 */
#include "common/config/Configuration.h"

#include "common/config/KeyPath.h"
#include "common/logging/Logger.h"

#include <windows.h>

#include <climits>
#include <cstdlib>
#include <locale>
#include <sstream>

namespace Common::Config {

namespace {

// False also when the attributes cannot be had, as for a missing file. Both size halves are
// tested, so a file of exactly 4 GiB still counts as holding content.
bool fileHasContent(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return false;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
  return data.nFileSizeLow != 0 || data.nFileSizeHigh != 0;
}

// The name of the n-th copy kept of a damaged settings file: path.bad, path.2.bad, path.3.bad, ...
std::string keptCopyName(const std::string& path, int number) {
  return path + (number == 1 ? "" : "." + std::to_string(number)) + ".bad";
}

// Keeps a settings file that could not be read under the first copy name not taken yet, so that
// neither the next save nor a later damaged file silently replaces the user's settings; false when it
// could not be copied.
bool keepUnreadableFile(const std::string& path) {
  std::string copy;
  for (int number = 1;; ++number) {
    copy = keptCopyName(path, number);
    // TRUE makes CopyFileA fail rather than overwrite. When path.bad is taken, the copy fails with
    // an exists error and the loop tries path.2.bad.
    if (CopyFileA(path.c_str(), copy.c_str(), TRUE)) {
      Logging::theLogger.Error("Configuration file " + path + " could not be read; it is kept as " + copy +
                               "\n");
      return true;
    }
    const DWORD error = GetLastError();
    // Any error other than an existing target cannot be cured by trying the next number.
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
  }
  // copy holds the last name tried, the one whose copy failed.
  Logging::theLogger.Error("Configuration file " + path + " could not be read, nor copied to " + copy + "\n");
  return false;
}

}  // namespace

Configuration::Configuration(const std::string& path)
    : path_(path), document_(std::make_unique<Xml::StaticXmlDocument>()) {
  document_->Load(path);
  // A root means the file loaded; the store keeps what was read.
  if (document_->GetRoot()) return;
  // A missing or empty file has nothing to lose. When the copy succeeded, keepFile_ stays false
  // because the settings now survive in the kept copy.
  if (fileHasContent(path)) keepFile_ = !keepUnreadableFile(path);
  // Created in every case that reaches here, so setters always find a root to write under.
  document_->CreateRoot("Configuration");
}

Configuration::~Configuration() = default;

bool Configuration::Save() {
  if (keepFile_) {
    Logging::theLogger.Error("Configuration file " + path_ +
                             " is not saved: the settings it holds could not be kept aside\n");
    return false;
  }
  if (document_->Save(path_)) return true;
  Logging::theLogger.Error("Configuration file " + path_ + " could not be saved\n");
  return false;
}

void Configuration::SetString(const std::string& key, const std::string& value) {
  const auto path = KeyPath::Parse(key);
  if (!path) return;
  Xml::XmlElement* root = document_->GetRoot();
  if (!root) return;
  // true asks Resolve to create the missing elements. When it still gives none, the value is
  // dropped without a log line.
  if (Xml::XmlElement* element = path->Resolve(*root, true)) {
    element->GetAttributes()[path->attribute] = value;
  }
}

void Configuration::SetInt(const std::string& key, int value) {
  SetString(key, std::to_string(value));
}

void Configuration::SetDouble(const std::string& key, double value) {
  std::ostringstream text;
  // The classic locale keeps the text independent of the program's global C++ locale: 0.5 is
  // written "0.5", not "0,5".
  text.imbue(std::locale::classic());
  text << value;
  SetString(key, text.str());
}

void Configuration::SetBool(const std::string& key, bool value) {
  SetString(key, value ? "true" : "false");
}

void Configuration::SetEmpty(const std::string& key) {
  SetString(key, "");
}

std::string Configuration::GetString(const std::string& key, const std::string& defaultValue) const {
  const auto path = KeyPath::Parse(key);
  Xml::XmlElement* root = document_->GetRoot();
  if (!path || !root) return defaultValue;
  const Xml::XmlElement* element = path->Resolve(*root, false);
  if (!element) return defaultValue;
  const auto& attributes = element->GetAttributes();
  const auto found = attributes.find(path->attribute);
  return found == attributes.end() ? defaultValue : found->second;
}

int Configuration::GetInt(const std::string& key, int defaultValue) const {
  const std::string value = GetString(key, "");
  if (value.empty()) return defaultValue;
  // strtoll stops at the first character that is not a digit, so "12abc" reads 12. Out-of-range
  // values are clamped, not wrapped: "3000000000" reads INT_MAX.
  const long long number = std::strtoll(value.c_str(), nullptr, 10);
  if (number > INT_MAX) return INT_MAX;
  if (number < INT_MIN) return INT_MIN;
  return static_cast<int>(number);
}

double Configuration::GetDouble(const std::string& key, double defaultValue) const {
  const std::string value = GetString(key, "");
  // A value that is not a number reads 0.0, as with GetInt.
  return value.empty() ? defaultValue : std::strtod(value.c_str(), nullptr);
}

bool Configuration::GetBool(const std::string& key) const {
  const std::string value = GetString(key, "");
  // Only the first character counts: "tomato" reads true, while "1" and "yes" read false.
  return value.empty() || value[0] == 't' || value[0] == 'T';
}

int Configuration::IndexOfElementWithAttribute(const std::string& path, const std::string& attribute,
                                               const std::string& value) const {
  // The path's last segment names the children, in the place of an attribute.
  const auto parentPath = KeyPath::Parse(path);
  Xml::XmlElement* root = document_->GetRoot();
  if (!parentPath || !root) return -1;
  const Xml::XmlElement* parent = parentPath->Resolve(*root, false);
  if (!parent) return -1;
  int index = 0;
  // Only children named by the last segment are counted. With children A(x=1), B, A(x=2) and value
  // 2, B is skipped and the answer is 1. With value 3 the answer is 2, the index a new A would
  // take.
  for (const Xml::XmlElement* child : parent->GetChildren()) {
    if (child->GetName() != parentPath->attribute) continue;
    const auto& attributes = child->GetAttributes();
    const auto found = attributes.find(attribute);
    if (found != attributes.end() && found->second == value) return index;
    ++index;
  }
  return index;
}

std::string Configuration::ElementPathWithAttribute(const std::string& path, const std::string& attribute,
                                                    const std::string& value, bool create) {
  const int index = IndexOfElementWithAttribute(path, attribute, value);
  // With index 2 the prefix is "Drivers/DriverInfo/AudioSystem<2>/". When that index equals the
  // count of such children, the creating write below adds the new child.
  const std::string elementPath = index >= 0 ? path + "<" + std::to_string(index) + ">/" : path + "/";
  if (create) SetString(elementPath + attribute, value);
  return elementPath;
}

}  // namespace Common::Config
