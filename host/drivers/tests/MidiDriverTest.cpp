// The MIDI driver over a stand-in for WinMM's inputs, whose callbacks the tests fire themselves.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/drivers/midi/WinMidiDriver.h"
#include "host/drivers/tests/FakeMidiInput.h"
#include "tests/support/LogCapture.h"

using namespace Ombix::Kelvane;

namespace {

using Testing::FakeMidiInput;

std::vector<PackedMidiEvent> FetchAll(IMidiDriver& driver, int index) {
  int count = -1;
  PackedMidiEvent* events = nullptr;
  driver.Fetch(index, count, events);
  return count > 0 ? std::vector<PackedMidiEvent>(events, events + count) : std::vector<PackedMidiEvent>();
}

class MidiDriverTest : public ::testing::Test {
 protected:
  void Make(std::vector<std::string> names) {
    for (auto& name : names) input.devices.push_back({name});
    driver = std::make_unique<WinMidiDriver>(input);
  }

  Testing::LogCapture log;
  FakeMidiInput input;
  std::unique_ptr<WinMidiDriver> driver;
};

}  // namespace

TEST(PackedMidiEvent, PacksTheMessageBelowItsMicroseconds) {
  EXPECT_EQ(PackMidiEvent(0x643C90, 1500), 0x000005DC00643C90ull);
  EXPECT_EQ(PackMidiEvent(0xAB643C90, 0), 0x0000000000643C90ull);
}

TEST_F(MidiDriverTest, ListsAllNoneAndEveryInput) {
  Make({"Keys A", "Pads B"});
  EXPECT_EQ(driver->Capacity(), 256);
  ASSERT_EQ(driver->DeviceCount(), 4);
  EXPECT_EQ(driver->DeviceName(0), "All");
  EXPECT_EQ(driver->DeviceName(1), "None");
  EXPECT_EQ(driver->DeviceName(2), "Keys A");
  EXPECT_EQ(driver->DeviceName(3), "Pads B");
  EXPECT_EQ(driver->DeviceName(4), "");
  EXPECT_EQ(driver->DeviceName(-1), "");
  EXPECT_TRUE(input.devices[0].running);
  EXPECT_TRUE(input.devices[1].running);
}

TEST_F(MidiDriverTest, DevicesThatCannotOpenStayClosedAndSilent) {
  input.devices.push_back({"Busy", false});
  input.devices.push_back({"Broken", true, false});
  input.devices.push_back({""});
  driver = std::make_unique<WinMidiDriver>(input);
  EXPECT_EQ(input.devices[0].callback, 0u);
  EXPECT_TRUE(input.devices[1].closed);
  EXPECT_FALSE(input.devices[1].running);
  EXPECT_EQ(driver->DeviceName(4), "");
  EXPECT_TRUE(input.devices[2].running);
  EXPECT_EQ(log.Text(), "");
}

TEST_F(MidiDriverTest, PacksNotesWithTheirTimeSinceTheLastFetch) {
  Make({"Keys"});
  // The time since opening must not count: only the time since the device's last fetch.
  Sleep(1000);
  FetchAll(*driver, 2);
  Sleep(20);
  input.Send(0, 0x643C90);
  const auto events = FetchAll(*driver, 2);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0] & 0xFFFFFFFFull, 0x00643C90ull);
  const auto microseconds = events[0] >> 32;
  EXPECT_GE(microseconds, 19000u);
  EXPECT_LT(microseconds, 1000000u);
  EXPECT_EQ(FetchAll(*driver, 0), events) << "All receives it too";
}

TEST_F(MidiDriverTest, DropsEverythingButChannelMessages) {
  Make({"Keys"});
  input.Send(0, 0);
  input.Send(0, 0xFE);
  input.Send(0, 0xF8);
  input.Send(0, 0x643C90, MIM_LONGDATA);
  input.Send(0, 0x643C90, MIM_ERROR);
  input.Send(0, 0x7F07B0, MIM_MOREDATA);
  const auto events = FetchAll(*driver, 2);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0] & 0xFFFFFF, 0x7F07B0u);
  EXPECT_TRUE(FetchAll(*driver, 1).empty());
}

TEST_F(MidiDriverTest, The257thEventIsDroppedWithOneWarning) {
  Make({"Keys"});
  for (int i = 0; i < 257; ++i) input.Send(0, 0x400090 | (i % 128) << 8);
  EXPECT_EQ(log.Count("MIDI buffer overflow!"), 1);
  EXPECT_EQ(FetchAll(*driver, 2).size(), 256u);
  EXPECT_EQ(FetchAll(*driver, 0).size(), 256u);
  input.Send(0, 0x400090);
  EXPECT_EQ(FetchAll(*driver, 2).size(), 1u);
}

// A half that a flood filled, and the word that comes after it.
struct FullHalfCase {
  const char* what;
  std::vector<DWORD> head;  // the first words of the half
  DWORD flood;              // then this word, until the half is full but for the tail
  std::vector<DWORD> tail;
  DWORD arriving;
  int dropped;  // the word that makes room for the arriving one; -1: the arriving one is dropped
};

TEST_F(MidiDriverTest, AFullHalfKeepsWhatEndsSoundInPlaceOfItsLatestControllerOrNoteOn) {
  const FullHalfCase cases[] = {
      {"note-off after a note-on and a controller flood", {0x7F3C90}, 0x4001B0, {}, 0x003C80, 255},
      {"note-on of velocity 0", {0x7F3C90}, 0x4001B0, {}, 0x003C90, 255},
      {"All Sound Off on channel 6", {0x7F3C95}, 0x4001B5, {}, 0x0078B5, 255},
      {"All Notes Off", {0x7F3C90}, 0x2000D0, {}, 0x007BB0, 255},
      {"Poly Mode On", {0x7F3C90}, 0x400AA0, {}, 0x007FB0, 255},
      {"the sustain pedal let up", {0x7F3C90, 0x7F40B0}, 0x4001B0, {}, 0x0040B0, 255},
      {"the sostenuto pedal let up on channel 3", {0x7F3C92, 0x7F42B2}, 0x4001B2, {}, 0x3F42B2, 255},
      {"a pedal let up among program changes gives no place to a later release",
       {},
       0x0000C0,
       {0x0040B0},
       0x003D80,
       -1},
      {"a pedal put down finds no room", {0x7F3C90}, 0x4001B0, {}, 0x7F40B0, -1},
      {"the latest of controllers, pressure and bend; the notes after it move up",
       {0x7F3C90},
       0x4001B0,
       {0x2000D0, 0x4000E0, 0x503E90, 0x007BB0},
       0x003C80,
       253},
      {"a half of notes only gives up its latest note-on", {}, 0x403C90, {0x003D80}, 0x003C80, 254},
      {"a half of one key's note-offs gives up the latest that another follows",
       {},
       0x003C80,
       {},
       0x003D80,
       254},
      {"a half of a pedal's let-ups gives up the latest that another follows",
       {},
       0x0040B0,
       {0x0140B0},
       0x003C80,
       254},
      {"releases of other keys, pedals or channels follow none",
       {},
       0x0000C0,
       {0x0040B0, 0x0042B0, 0x0040B1, 0x003C80, 0x003C81, 0x003D80},
       0x003E80,
       -1},
      {"channel-mode messages that end no note keep their places: Reset All Controllers, Local "
       "Control, Omni Off, Omni On, Mono On",
       {0x7F3C90},
       0x4001B0,
       {0x0079B0, 0x7F7AB0, 0x007CB0, 0x007DB0, 0x017EB0},
       0x003C80,
       250},
      {"a controller finds no room", {0x7F3C90}, 0x4001B0, {}, 0x4101B0, -1},
      {"a note-on finds no room", {0x7F3C90}, 0x4001B0, {}, 0x7F3E90, -1},
  };
  for (const FullHalfCase& c : cases) {
    driver.reset();
    input.devices.clear();
    Make({"Keys"});
    log.Clear();
    std::vector<DWORD> words = c.head;
    words.resize(256 - c.tail.size(), c.flood);
    words.insert(words.end(), c.tail.begin(), c.tail.end());
    for (const DWORD word : words) input.Send(0, word);
    input.Send(0, c.arriving);

    std::vector<DWORD> expected = words;
    if (c.dropped >= 0) {
      expected.erase(expected.begin() + c.dropped);
      expected.push_back(c.arriving);
    }
    EXPECT_EQ(log.Count("MIDI buffer overflow!"), 1) << c.what;
    for (const int device : {2, 0}) {
      const std::vector<PackedMidiEvent> events = FetchAll(*driver, device);
      std::vector<DWORD> messages;
      for (const PackedMidiEvent event : events) messages.push_back(static_cast<DWORD>(event & 0xFFFFFF));
      const auto differ = std::mismatch(messages.begin(), messages.end(), expected.begin(), expected.end());
      EXPECT_TRUE(messages == expected)
          << c.what << ", device " << device << ": " << messages.size()
          << " words, the first unlike what was expected at " << differ.first - messages.begin();
      EXPECT_TRUE(std::is_sorted(events.begin(), events.end(),
                                 [](PackedMidiEvent a, PackedMidiEvent b) { return (a >> 32) < (b >> 32); }))
          << c.what << ": the words keep the order of their times";
    }
  }
}

// While no block runs, a device's half fills with what is played meanwhile; at the next start only
// what ends sound and the latest settings it leaves are handed over, at the start of the first block.
TEST_F(MidiDriverTest, DroppingStaleEventsKeepsWhatEndsSoundAndTheLatestSettingsAtTheStartOfTheBlock) {
  Make({"Keys", "Pads"});
  input.Send(0, 0x7F3C90);
  FetchAll(*driver, 0);
  FetchAll(*driver, 2);
  input.Send(0, 0x003C80);  // the release of the note handed over before
  input.Send(0, 0x643E90);  // a note played and released while nothing is fetched
  for (int i = 0; i < 300; ++i) input.Send(0, 0x0000D0 | (i % 128) << 8);
  input.Send(0, 0x003E80);
  input.Send(1, 0x4001B1);
  input.Send(1, 0x7F40B1);  // the sustain pedal put down and let up
  input.Send(1, 0x0005C1);
  input.Send(1, 0x0040B1);
  input.Send(1, 0x007BB1);
  Sleep(1000);
  driver->DropStaleEvents();
  input.Send(0, 0x644090);  // played after the new start

  const std::vector<PackedMidiEvent> keys = FetchAll(*driver, 2);
  ASSERT_EQ(keys.size(), 4u);
  EXPECT_EQ(std::vector<PackedMidiEvent>(keys.begin(), keys.begin() + 3),
            (std::vector<PackedMidiEvent>{0x003C80, 0x002BD0, 0x003E80}))
      << "the releases, and between them the latest pressure, though the half was full long before it came";
  EXPECT_EQ(keys[3] & 0xFFFFFF, 0x644090u);
  EXPECT_LT(keys[3] >> 32, 500000u) << "stamped with its time since the new start";
  EXPECT_EQ(FetchAll(*driver, 3), (std::vector<PackedMidiEvent>{0x4001B1, 0x0005C1, 0x0040B1, 0x007BB1}));
  const std::vector<PackedMidiEvent> all = FetchAll(*driver, 0);
  ASSERT_EQ(all.size(), 8u);
  EXPECT_EQ(
      std::vector<PackedMidiEvent>(all.begin(), all.begin() + 7),
      (std::vector<PackedMidiEvent>{0x003C80, 0x002BD0, 0x003E80, 0x4001B1, 0x0005C1, 0x0040B1, 0x007BB1}));
  EXPECT_EQ(all[7] & 0xFFFFFF, 0x644090u);
  EXPECT_TRUE(FetchAll(*driver, 1).empty());
}

// What is played on one input while no block runs, and what the next start hands over.
struct StopCase {
  const char* what;
  std::vector<DWORD> played;
  std::vector<PackedMidiEvent> handedOver;
};

std::vector<DWORD> Flood(DWORD first, int count) {
  std::vector<DWORD> words;
  for (int i = 0; i < count; ++i) words.push_back(first + (static_cast<DWORD>(i % 128) << 16));
  return words;
}

// A sustain pedal that sends every value on its way, pressed down and let up the given number of times,
// then the word given.
std::vector<DWORD> HalfDamperStrokes(int strokes, DWORD then) {
  std::vector<DWORD> words;
  for (int stroke = 0; stroke < strokes; ++stroke) {
    for (DWORD value = 0; value < 128; ++value) words.push_back(0x0040B0 | value << 16);
    for (DWORD value = 128; value-- > 0;) words.push_back(0x0040B0 | value << 16);
  }
  words.push_back(then);
  return words;
}

TEST_F(MidiDriverTest, ANewStartHandsOverTheReleasesAndEachChannelsLatestSettingsInTheOrderTheyCame) {
  const StopCase cases[] = {
      {"nothing played", {}, {}},
      {"the wheels and the pressure moved and back at rest, a note played and released",
       {0x7F00E0, 0x7F01B0, 0x0064D0, 0x643C90, 0x4000E0, 0x0001B0, 0x0000D0, 0x003C80},
       {0x4000E0, 0x0001B0, 0x0000D0, 0x003C80}},
      {"a note played and held", {0x643C90}, {}},
      {"a volume moved away and back: its latest value", {0x6407B0, 0x7F07B0, 0x6407B0}, {0x6407B0}},
      {"a flood of a thousand modulation values: the latest", Flood(0x0001B0, 1000), {0x6701B0}},
      {"every kind of setting, each in the order in which it came",
       {0x1200E0, 0x0030D0, 0x400AB0, 0x0005C0, 0x0120B0, 0x0200B0, 0x0507B0, 0x0501B0},
       {0x1200E0, 0x0030D0, 0x400AB0, 0x0005C0, 0x0120B0, 0x0200B0, 0x0507B0, 0x0501B0}},
      {"the channels mixed in the order in which their settings came",
       {0x7F00E3, 0x6407B0, 0x0003CF, 0x5007B3},
       {0x7F00E3, 0x6407B0, 0x0003CF, 0x5007B3}},
      {"a knob turned, then a program chosen: the program, which sets every knob, comes last",
       {0x404AB0, 0x0003C0},
       {0x404AB0, 0x0003C0}},
      {"a program chosen, then a bank selected: the bank comes after it, for the next program",
       {0x0003C0, 0x0100B0},
       {0x0003C0, 0x0100B0}},
      {"a knob turned on a higher channel, then on a lower one: the lower one's, the latest, comes last",
       {0x0A4AB1, 0x7F4AB0},
       {0x0A4AB1, 0x7F4AB0}},
      {"a knob turned, then another, then the first again: the first comes last",
       {0x1001B0, 0x2002B0, 0x3001B0},
       {0x2002B0, 0x3001B0}},
      {"a sustain pedal let up and put down again: let up first, which ends what it held, then down",
       {0x003C80, 0x0040B0, 0x7F40B0},
       {0x003C80, 0x0040B0, 0x7F40B0}},
      {"a note released after the pedal was put down again: the pedal holds it",
       {0x0040B0, 0x7F40B0, 0x003C80},
       {0x0040B0, 0x7F40B0, 0x003C80}},
      {"a sostenuto pedal let up and put down again", {0x0042B0, 0x7F42B0}, {0x0042B0, 0x7F42B0}},
      {"a sustain pedal pumped: its latest let-up, then its latest value",
       {0x7F40B0, 0x2040B0, 0x0040B0, 0x6040B0, 0x1040B0, 0x7F40B0, 0x7040B0},
       {0x1040B0, 0x7040B0}},
      {"a half-damper sustain pedal stroked three times, more values than a half holds, then the wheel "
       "back at the centre",
       HalfDamperStrokes(3, 0x4000E0),
       {0x0040B0, 0x4000E0}},
      {"a half-damper sustain pedal stroked twice, then the held note released: its release is not lost",
       HalfDamperStrokes(2, 0x003C80),
       {0x0040B0, 0x003C80}},
      {"a sostenuto pedal let up", {0x7F42B0, 0x0042B0}, {0x0042B0}},
      {"the wheel back at the centre and the pedal let up, then Reset All Controllers: the reset last",
       {0x4000E0, 0x0040B0, 0x0079B0},
       {0x4000E0, 0x0040B0, 0x0079B0}},
      {"Reset All Controllers forgets nothing of what came before it, and what came after it follows it",
       {0x7F00E0, 0x6401B0, 0x5A07B0, 0x0203B1, 0x1000C0, 0x0079B0, 0x320BB0},
       {0x7F00E0, 0x6401B0, 0x5A07B0, 0x0203B1, 0x1000C0, 0x0079B0, 0x320BB0}},
      {"the channel-mode messages in their order among the note-offs",
       {0x003C80, 0x0078B0, 0x007CB0, 0x7F7AB0, 0x007BB0, 0x003D90, 0x017EB0},
       {0x003C80, 0x0078B0, 0x007CB0, 0x7F7AB0, 0x007BB0, 0x003D90, 0x017EB0}},
      {"a parameter set by number is not replayed", {0x0065B0, 0x0064B0, 0x0C06B0, 0x0026B0, 0x0060B0}, {}},
      {"polyphonic pressure is dropped with its notes", {0x643C90, 0x403CA0}, {}},
  };
  // Started once, or twice with no block between: the second start rewrites what the first one did.
  for (const int starts : {1, 2}) {
    for (const StopCase& c : cases) {
      driver.reset();
      input.devices.clear();
      Make({"Keys"});
      input.Send(0, 0x7F3C90);
      FetchAll(*driver, 0);
      FetchAll(*driver, 2);
      for (const DWORD word : c.played) input.Send(0, word);
      for (int i = 0; i < starts; ++i) driver->DropStaleEvents();
      EXPECT_EQ(FetchAll(*driver, 2), c.handedOver) << c.what << ", starts: " << starts;
      EXPECT_EQ(FetchAll(*driver, 0), c.handedOver) << c.what << ", All, starts: " << starts;
    }
  }
}

// The audio may stop again before the first block of a start (a driver that fails to start, a reset
// requested at once): what the start would have handed over waits for the next one. What a block
// has fetched is not handed over again.
TEST_F(MidiDriverTest, EachSettingIsHandedOverOnceHoweverOftenTheAudioStarts) {
  Make({"Keys"});
  input.Send(0, 0x7F00E0);
  input.Send(0, 0x003C80);
  driver->DropStaleEvents();
  input.Send(0, 0x6407B0);  // after the start, before its first block
  driver->DropStaleEvents();
  EXPECT_EQ(FetchAll(*driver, 2), (std::vector<PackedMidiEvent>{0x7F00E0, 0x003C80, 0x6407B0}));
  driver->DropStaleEvents();
  EXPECT_TRUE(FetchAll(*driver, 2).empty());
  input.Send(0, 0x2001B0);
  FetchAll(*driver, 2);
  driver->DropStaleEvents();
  EXPECT_TRUE(FetchAll(*driver, 2).empty()) << "a setting a block took is not taken again";
}

// Settings of every channel after a half of releases: the releases, then as many of the newest
// settings as fit, with one warning for each device that had too many (All and Keys).
TEST_F(MidiDriverTest, ANewStartWhoseSettingsDoNotFitHandsOverTheReleasesAndTheNewestSettingsAndWarns) {
  Make({"Keys"});
  for (int i = 0; i < 250; ++i) input.Send(0, 0x000080 | (i % 128) << 8);
  for (DWORD channel = 0; channel < 16; ++channel) {
    for (DWORD controller = 1; controller <= 10; ++controller)
      input.Send(0, 0x400000 | controller << 8 | 0xB0 | channel);
  }
  log.Clear();
  driver->DropStaleEvents();
  EXPECT_EQ(log.Count("MIDI buffer overflow!"), 2);
  const std::vector<PackedMidiEvent> events = FetchAll(*driver, 2);
  ASSERT_EQ(events.size(), 256u);
  EXPECT_EQ(events[249], 0x007980u);
  EXPECT_EQ(std::vector<PackedMidiEvent>(events.begin() + 250, events.end()),
            (std::vector<PackedMidiEvent>{0x4004BF, 0x4005BF, 0x4007BF, 0x4008BF, 0x4009BF, 0x400ABF}))
      << "controller 6 sets a parameter by number: not kept";
}

// Settings before and after a stretch of releases, two more than a half holds: the two oldest are left
// out, the others keep their places; a second start with no block between hands over the same.
TEST_F(MidiDriverTest, SettingsLeftOutForWantOfRoomAreTheOldestAndTheOthersKeepTheirPlaces) {
  std::vector<PackedMidiEvent> played;
  for (DWORD controller = 1; controller <= 5; ++controller)
    played.push_back(0x400000 | controller << 8 | 0xB0);
  for (int i = 0; i < 250; ++i) played.push_back(0x000080 | (i % 128) << 8);
  for (DWORD controller = 7; controller <= 9; ++controller)
    played.push_back(0x400000 | controller << 8 | 0xB0);
  const std::vector<PackedMidiEvent> handedOver(played.begin() + 2, played.end());
  for (const int starts : {1, 2}) {
    driver.reset();
    input.devices.clear();
    Make({"Keys"});
    for (const PackedMidiEvent word : played) input.Send(0, static_cast<DWORD>(word));
    log.Clear();
    for (int i = 0; i < starts; ++i) driver->DropStaleEvents();
    EXPECT_EQ(log.Count("MIDI buffer overflow!"), 2) << "starts: " << starts;
    EXPECT_EQ(FetchAll(*driver, 2), handedOver) << "starts: " << starts;
  }
}

// The sustain pedal held before the stop, let up during it, then more settings than a half holds:
// the let-up is handed over, in its place before them, and the oldest of the others is left out.
TEST_F(MidiDriverTest, APedalsLetUpIsHandedOverWhenNewerSettingsDoNotFit) {
  Make({"Keys"});
  input.Send(0, 0x7F40B0);
  FetchAll(*driver, 2);
  std::vector<PackedMidiEvent> played = {0x0040B0};
  for (DWORD channel = 0; channel < 16; ++channel) {
    for (DWORD controller = 16; controller < 32; ++controller)
      played.push_back(0x400000 | controller << 8 | 0xB0 | channel);
  }
  for (const PackedMidiEvent word : played) input.Send(0, static_cast<DWORD>(word));
  driver->DropStaleEvents();
  played.erase(played.begin() + 1);
  EXPECT_EQ(FetchAll(*driver, 2), played);
}

// Keys 62 and 64 held before the stop; during it a note-off twice, a half's worth of program changes,
// the sustain pedal down and the two keys let go. The first note-off makes room for the last: the pedal
// still comes before key 62, which it then holds.
TEST_F(MidiDriverTest, ANoteOffDroppedForRoomLeavesTheSettingsAfterItInTheirPlaces) {
  Make({"Keys"});
  input.Send(0, 0x7F3E90);
  input.Send(0, 0x7F4090);
  FetchAll(*driver, 2);
  input.Send(0, 0x003C80);
  input.Send(0, 0x003C80);
  for (int i = 0; i < 253; ++i) input.Send(0, 0x0005C0);
  for (const DWORD word : {0x7F40B0, 0x003E80, 0x004080}) input.Send(0, word);
  driver->DropStaleEvents();
  EXPECT_EQ(FetchAll(*driver, 2),
            (std::vector<PackedMidiEvent>{0x003C80, 0x0005C0, 0x7F40B0, 0x003E80, 0x004080}));
}

// A half full of words that none makes room for (releases of as many keys, and program changes) drops
// a note-off. The next start hands over the pedal pressed after it, and a second start, after a note
// released between the two, hands the pedal over before that release, which it then holds.
TEST_F(MidiDriverTest, ASecondStartKeepsThePlacesOfWhatCameAfterAWordThatAFullHalfDropped) {
  Make({"Keys"});
  for (int i = 0; i < 200; ++i) input.Send(0, 0x000080 | (i % 128) << 8 | i / 128);
  for (DWORD program = 0; program < 56; ++program) input.Send(0, 0x0000C0 | program << 8);
  input.Send(0, 0x003D82);  // dropped
  input.Send(0, 0x7F40B0);
  driver->DropStaleEvents();
  input.Send(0, 0x003C80);
  driver->DropStaleEvents();
  const std::vector<PackedMidiEvent> events = FetchAll(*driver, 2);
  ASSERT_EQ(events.size(), 203u);
  EXPECT_EQ(std::vector<PackedMidiEvent>(events.begin() + 200, events.end()),
            (std::vector<PackedMidiEvent>{0x0037C0, 0x7F40B0, 0x003C80}));
}

TEST_F(MidiDriverTest, FetchesAlternateBetweenTwoHalves) {
  Make({"Keys"});
  input.Send(0, 0x643C90);
  int count = 0;
  PackedMidiEvent* first = nullptr;
  driver->Fetch(2, count, first);
  ASSERT_EQ(count, 1);
  const PackedMidiEvent handedOver = first[0];
  input.Send(0, 0x003C80);
  PackedMidiEvent* second = nullptr;
  EXPECT_EQ(first[0], handedOver) << "the handed-over half stays untouched";
  driver->Fetch(2, count, second);
  ASSERT_EQ(count, 1);
  EXPECT_NE(first, second);
  EXPECT_EQ(second[0] & 0xFFFFFF, 0x003C80u);
  PackedMidiEvent* third = nullptr;
  driver->Fetch(2, count, third);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(third, first);
  driver->Fetch(2, count, third);
  EXPECT_EQ(count, 0);
  driver->Fetch(9, count, third);
  EXPECT_EQ(count, 0);
}

TEST_F(MidiDriverTest, AllHearsEveryDeviceAndNoneNothing) {
  Make({"Keys", "Pads"});
  input.Send(0, 0x643C90);
  input.Send(1, 0x503D91);
  EXPECT_EQ(FetchAll(*driver, 0).size(), 2u);
  EXPECT_EQ(FetchAll(*driver, 1).size(), 0u);
  EXPECT_EQ(FetchAll(*driver, 2).size(), 1u);
  EXPECT_EQ(FetchAll(*driver, 3).size(), 1u);
}

TEST_F(MidiDriverTest, EventsFromAnotherThreadAreNeitherLostNorStampedNegative) {
  Make({"Keys"});
  constexpr std::size_t sent = 2000;
  std::atomic<bool> finished{false};
  std::thread sender([&] {
    for (std::size_t i = 0; i < sent; ++i) {
      input.Send(0, 0x400090 | (i % 128) << 8);
      if (i % 8 == 0) Sleep(2);
    }
    finished = true;
  });
  std::size_t received = 0, receivedByAll = 0;
  bool negative = false;
  auto drain = [&] {
    for (PackedMidiEvent event : FetchAll(*driver, 2)) {
      ++received;
      negative |= (event >> 32) >= 0x80000000ull;
    }
    receivedByAll += FetchAll(*driver, 0).size();
  };
  while (!finished) {
    drain();
    Sleep(1);
  }
  sender.join();
  drain();
  EXPECT_EQ(log.Count("MIDI buffer overflow!"), 0);
  EXPECT_EQ(received, sent);
  EXPECT_EQ(receivedByAll, sent);
  EXPECT_FALSE(negative);
}

TEST_F(MidiDriverTest, ClosingAndDestroyingStopAndCloseTheDevices) {
  Make({"Keys", "Pads"});
  driver->SetDeviceOpen(3, false);
  EXPECT_TRUE(input.devices[1].closed);
  EXPECT_FALSE(input.devices[1].running);
  driver->SetDeviceOpen(0, false);
  driver->SetDeviceOpen(7, true);
  EXPECT_TRUE(input.devices[0].running);
  driver.reset();
  EXPECT_TRUE(input.devices[0].closed);
  EXPECT_FALSE(input.devices[0].running);
}
