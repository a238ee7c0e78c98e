/*
 * Tests the configuration store against real files in a temporary folder. A store filled as the
 * host fills it must write the fixture byte for byte, and the fixture must read back and save
 * unchanged. Damaged files must stay in place, be copied beside themselves under .bad names and be
 * logged once, while readable oddities load with no copy. A RecordingDevice on the global logger
 * captures what the store reports.
 */
#include "common/config/Configuration.h"
#include "common/logging/ILogDevice.h"
#include "common/logging/Logger.h"

#include "FileHelpers.h"
#include "TestPaths.h"
#include "XmlTestHelpers.h"

#include <gtest/gtest.h>

#include <random>

using Common::Config::Configuration;
using namespace FileTesting;

namespace {

// Quillam.cfg as the store writes it: CR LF line ends, two spaces per level, attributes sorted
// by name, markup in values escaped.
const std::string Fixture =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<Configuration>\r\n"
    "  <Drivers AudioDriver=\"Lynx &lt;Two&gt; &quot;B&quot; &amp; Co\" AudioSystem=\"ASIO\">\r\n"
    "    <DriverInfo>\r\n"
    "      <AudioSystem Name=\"ASIO\">\r\n"
    "        <Driver BufferSize=\"512\" Name=\"ASIO4ALL v2\" SampleRate=\"44100\"/>\r\n"
    "      </AudioSystem>\r\n"
    "      <AudioSystem Name=\"DirectSound\">\r\n"
    "        <Driver Channels=\"\" Enabled=\"false\" Name=\"Primary Sound Driver\" "
    "SampleRate=\"48000.5\"/>\r\n"
    "      </AudioSystem>\r\n"
    "    </DriverInfo>\r\n"
    "  </Drivers>\r\n"
    "  <PluginSystem>\r\n"
    "    <VST2 DefaultPath=\"C:\\Program Files\\VST 100%\"/>\r\n"
    "  </PluginSystem>\r\n"
    "</Configuration>\r\n";

// The value of AudioDriver in the fixture once its escapes are undone: each of <, >, " and &
// appears in the file as an entity.
const std::string AudioDriver = "Lynx <Two> \"B\" & Co";

// Fills a store with the settings of the fixture, the way the host's settings model does.
void fillLikeTheFixture(Configuration& store) {
  store.SetString("Drivers/AudioSystem", "ASIO");
  store.SetString("Drivers/AudioDriver", AudioDriver);
  const std::string systems = "Drivers/DriverInfo/AudioSystem";
  // The path that comes back ends in a slash, as in Drivers/DriverInfo/AudioSystem<1>/, so a child
  // or attribute name is appended to it directly.
  const std::string asio = store.ElementPathWithAttribute(systems, "Name", "ASIO", true);
  const std::string asioDriver = store.ElementPathWithAttribute(asio + "Driver", "Name", "ASIO4ALL v2", true);
  // The setters run in no sorted order; the file still lists BufferSize before SampleRate because
  // attributes are written sorted by name.
  store.SetDouble(asioDriver + "SampleRate", 44100.0);
  store.SetInt(asioDriver + "BufferSize", 512);
  const std::string ds = store.ElementPathWithAttribute(systems, "Name", "DirectSound", true);
  const std::string dsDriver =
      store.ElementPathWithAttribute(ds + "Driver", "Name", "Primary Sound Driver", true);
  store.SetDouble(dsDriver + "SampleRate", 48000.5);
  store.SetBool(dsDriver + "Enabled", false);
  // SetEmpty gives Channels="" in the file, which reads back as an empty string rather than the
  // caller's default.
  store.SetEmpty(dsDriver + "Channels");
  store.SetString("PluginSystem/VST2/DefaultPath", "C:\\Program Files\\VST 100%");
}

class RecordingDevice : public Common::Logging::ILogDevice {
 public:
  // Detaching here keeps the logger from writing to a destroyed device when an ASSERT leaves the
  // test before its RemoveDevice.
  ~RecordingDevice() override { DetachFromAllLoggers(); }
  void Write(int, const std::string& text) override { lines.push_back(text); }
  std::vector<std::string> lines;
};

class ConfigurationFileTest : public ::testing::Test {
 protected:
  const std::string folder = Testing::makeTempFolder("configuration-file");
  const std::string path = folder + "Quillam.cfg";
  const std::string bad = path + ".bad";
};

}  // namespace

TEST_F(ConfigurationFileTest, TheStoreWritesTheFileByteForByte) {
  {
    Configuration store(path);
    fillLikeTheFixture(store);
    ASSERT_TRUE(store.Save());
  }
  EXPECT_EQ(Fixture, readFile(path));
  EXPECT_FALSE(exists(bad));
}

TEST_F(ConfigurationFileTest, TheFileReadsBackAndSavesUnchanged) {
  writeFile(path, Fixture);
  Configuration store(path);
  EXPECT_EQ("ASIO", store.GetString("Drivers/AudioSystem", ""));
  EXPECT_EQ(AudioDriver, store.GetString("Drivers/AudioDriver", ""));
  EXPECT_EQ(512, store.GetInt("Drivers/DriverInfo/AudioSystem<0>/Driver<0>/BufferSize", 0));
  EXPECT_EQ(48000.5, store.GetDouble("Drivers/DriverInfo/AudioSystem<1>/Driver/SampleRate", 0));
  EXPECT_FALSE(store.GetBool("Drivers/DriverInfo/AudioSystem<1>/Driver/Enabled"));
  EXPECT_EQ("", store.GetString("Drivers/DriverInfo/AudioSystem<1>/Driver/Channels", "default"));
  EXPECT_EQ("Drivers/DriverInfo/AudioSystem<1>/",
            store.ElementPathWithAttribute("Drivers/DriverInfo/AudioSystem", "Name", "DirectSound", false));

  const std::string copy = folder + "copy.cfg";
  // Saving the loaded document elsewhere must give back the fixture exactly: reading and writing
  // together lose no byte, escape or line end.
  ASSERT_TRUE(store.GetDocument()->Save(copy));
  EXPECT_EQ(Fixture, readFile(copy));
  EXPECT_FALSE(exists(bad));
}

TEST_F(ConfigurationFileTest, EveryByteValueSurvivesARoundTrip) {
  std::string everything;
  for (int c = 1; c < 256; ++c) everything += static_cast<char>(c);
  {
    Configuration store(path);
    store.SetString("Drivers/AudioDriver", everything);
    // A value built of comment, CDATA and entity markup must come back as plain text.
    store.SetString("Drivers/Name", "<!-- \"x\" -->]]><![CDATA[&amp;");
    store.GetDocument()->GetRoot()->AddChild("Text", everything);
    ASSERT_TRUE(store.GetDocument()->Save(path));
  }
  Configuration store(path);
  EXPECT_EQ(everything, store.GetString("Drivers/AudioDriver", ""));
  EXPECT_EQ("<!-- \"x\" -->]]><![CDATA[&amp;", store.GetString("Drivers/Name", ""));
  // Child 0 of the root is Drivers, made by the SetString calls above, so the Text element is
  // child 1.
  EXPECT_EQ(everything, store.GetDocument()->GetRoot()->GetChildren().at(1)->GetText());
  EXPECT_FALSE(exists(bad));
}

TEST_F(ConfigurationFileTest, AnUnreadableFileIsKeptAsideLoggedAndLeftAsItWas) {
  struct Case {
    std::string name;
    std::string content;
  };
  // Each case is written as the file, and every one must be judged unreadable; the
  // declaration-only case keeps just the first line with its CR LF.
  std::vector<Case> cases = {
      {"unclosed tags", "<Configuration><Drivers>"},
      {"mismatched tags", "<Configuration><Drivers></Driver></Configuration>"},
      {"declaration only", Fixture.substr(0, Fixture.find("\r\n") + 2)},
      {"unfinished comment inside", "<Configuration><!-- note </Configuration>"},
      {"unfinished CDATA inside", "<Configuration><![CDATA[ </Configuration>"},
      {"DOCTYPE without internal subset", "<!DOCTYPE c><Configuration/>"},
      {"deep nesting", std::string(100000, '<')},
      {"nested far too deep",
       [] {
         std::string data;
         for (int i = 0; i < 5000; ++i) data += "<a>";
         return data;
       }()},
  };
  std::mt19937 random(6);
  for (int i = 0; i < 20; ++i) {
    // Between 1 and 4096 bytes of noise, from a fixed seed so every run sees the same cases.
    std::string noise(1 + random() % 4096, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    if (noise.find('<') != std::string::npos)
      noise[noise.find('<')] = 'x';  // no tag at all: surely unreadable
    cases.push_back({"binary noise " + std::to_string(i), noise});
  }
  for (std::size_t length = 1; length < Fixture.size(); ++length) {
    // The closing tag is 16 bytes long, so the longest cut stops one byte short of its last >;
    // keeping the whole tag is a readable case in the next test.
    if (length >= Fixture.rfind("</Configuration>") + 16) break;
    cases.push_back({"fixture cut after " + std::to_string(length) + " bytes", Fixture.substr(0, length)});
  }

  RecordingDevice log;
  Common::Logging::theLogger.AddDevice(&log, Common::Logging::Logger::AllLevels);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(path, c.content);
    // Removes the previous case's copy, so each case's copy is checked on its own and takes the
    // plain .bad name.
    DeleteFileA(bad.c_str());
    log.lines.clear();
    {
      Configuration store(path);
      // A damaged file leaves an empty store whose root is still named Configuration, and the
      // caller's default comes back.
      EXPECT_EQ("Configuration", XmlTesting::describeRoot(*store.GetDocument()));
      EXPECT_EQ("default", store.GetString("Drivers/AudioSystem", "default"));
    }
    // The original stays byte for byte, and the copy beside it matches it.
    EXPECT_EQ(c.content, readFile(path));
    EXPECT_EQ(c.content, readFile(bad));
    ASSERT_EQ(1u, log.lines.size());
    EXPECT_EQ("Configuration file " + path + " could not be read; it is kept as " + bad + "\n", log.lines[0]);
  }
  Common::Logging::theLogger.RemoveDevice(&log);
}

TEST_F(ConfigurationFileTest, ReadableFilesAreNotSetAside) {
  struct Case {
    std::string name;
    std::string content;
    std::string expected;
  };
  // Only the start of describeRoot's text is compared; the second-root case shows that the first
  // root is kept, with its attribute.
  const Case cases[] = {
      {"empty file", "", "Configuration"},
      {"fixture with a trailing comment", Fixture + "<!-- saved by hand", "Configuration"},
      {"second root dropped", "<Settings a=\"1\"/><Configuration b=\"2\"/>", "Settings[a=1;]"},
      {"unfinished CDATA after the root", "<Configuration/><![CDATA[", "Configuration"},
      {"fixture without its last line end", Fixture.substr(0, Fixture.size() - 2), "Configuration"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(path, c.content);
    DeleteFileA(bad.c_str());
    Configuration store(path);
    const std::string picture = XmlTesting::describeRoot(*store.GetDocument());
    EXPECT_EQ(c.expected, picture.substr(0, c.expected.size()));
    EXPECT_FALSE(exists(bad));
    EXPECT_EQ(c.content, readFile(path));
  }
}

TEST_F(ConfigurationFileTest, AFolderInThePlaceOfTheFileGivesAnEmptyStoreThatCannotBeSaved) {
  // A folder takes the file's name, so the store can neither read a file there nor write one.
  CreateDirectoryA(path.c_str(), nullptr);
  RecordingDevice log;
  Common::Logging::theLogger.AddDevice(&log, Common::Logging::Logger::AllLevels);
  Configuration store(path);
  EXPECT_EQ("Configuration", XmlTesting::describeRoot(*store.GetDocument()));
  EXPECT_FALSE(store.GetDocument()->Save(path));
  EXPECT_FALSE(store.Save());
  Common::Logging::theLogger.RemoveDevice(&log);
  // Only the failed save is logged: a folder is not treated as a damaged file to be kept aside.
  EXPECT_EQ(std::vector<std::string>{"Configuration file " + path + " could not be saved\n"}, log.lines);
}

TEST_F(ConfigurationFileTest, AFileThatCanBeNeitherReadNorKeptAsideIsNeverOverwritten) {
  writeFile(path, Fixture);
  RecordingDevice log;
  Common::Logging::theLogger.AddDevice(&log, Common::Logging::Logger::AllLevels);
  {
    // Held open without sharing: neither the store nor the copy can read it.
    const HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    // The handle is closed right after the store is made, so the file could be written by the
    // Save; the store still declines, as it never read the settings in it.
    Configuration store(path);
    CloseHandle(held);
    EXPECT_EQ("default", store.GetString("Drivers/AudioSystem", "default"));
    store.SetString("Drivers/AudioSystem", "DirectSound");
    EXPECT_FALSE(store.Save());
  }
  Common::Logging::theLogger.RemoveDevice(&log);
  EXPECT_EQ(Fixture, readFile(path));
  EXPECT_FALSE(exists(bad));
  EXPECT_EQ(
      (std::vector<std::string>{
          "Configuration file " + path + " could not be read, nor copied to " + bad + "\n",
          "Configuration file " + path + " is not saved: the settings it holds could not be kept aside\n"}),
      log.lines);

  // Once readable again, the next store reads and saves it as usual.
  Configuration store(path);
  EXPECT_EQ("ASIO", store.GetString("Drivers/AudioSystem", ""));
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(Fixture, readFile(path));
}

TEST_F(ConfigurationFileTest, EveryDamagedFileIsKeptBesideTheOnesKeptBefore) {
  const std::string damaged[] = {"<Configuration><Drivers>", "<Configuration></Config>", "<a><b>",
                                 "<Configuration><!-- "};
  // Each new copy takes the first free name: .bad, then .2.bad, .3.bad and so on, beside those
  // kept before.
  const std::string copies[] = {bad, path + ".2.bad", path + ".3.bad", path + ".4.bad"};
  RecordingDevice log;
  Common::Logging::theLogger.AddDevice(&log, Common::Logging::Logger::AllLevels);
  for (std::size_t i = 0; i < std::size(damaged); ++i) {
    SCOPED_TRACE(i);
    writeFile(path, damaged[i]);
    log.lines.clear();
    {
      Configuration store(path);
      store.SetString("Drivers/AudioSystem", "ASIO");
      EXPECT_TRUE(store.Save());
    }
    EXPECT_EQ(std::vector<std::string>{"Configuration file " + path + " could not be read; it is kept as " +
                                       copies[i] + "\n"},
              log.lines);
    for (std::size_t kept = 0; kept <= i; ++kept) EXPECT_EQ(damaged[kept], readFile(copies[kept])) << kept;
    // In round i no copy beyond this round's exists yet; in round 0 that is .2.bad.
    EXPECT_FALSE(exists(path + "." + std::to_string(i + 2) + ".bad"));
  }
  Common::Logging::theLogger.RemoveDevice(&log);
}
