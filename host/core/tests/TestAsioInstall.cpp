/*
 * Installs the test ASIO driver for the lifetime of the object and lets a test run code while the
 * host shows the driver's panel. The panel callback is a static trampoline that takes this object
 * as its context.
 */
#include "host/core/tests/TestAsioInstall.h"

#include <utility>

namespace Testing {

TestAsioInstall::TestAsioInstall(const TestAsio::Config& config) {
  TestAsio::RegisterServer(TestAsio::ClassId, TestAsio::DriverPath());
  TestAsio::RemoveDrivers();
  TestAsio::InstallDriver("Test ASIO", TestAsio::ClassId, "Test ASIO");
  Configure(config);
}

TestAsioInstall::~TestAsioInstall() {
  // Cleared first, so the driver can no longer call back into an object being destroyed.
  controls_.setPanelAction(nullptr, nullptr);
  TestAsio::RemoveDrivers();
  TestAsio::UnregisterServer(TestAsio::ClassId);
}

void TestAsioInstall::WhilePanelShows(std::function<void()> action) {
  panelAction_ = std::move(action);
  // An empty action clears the callback, rather than leaving a trampoline that would call an empty
  // function.
  controls_.setPanelAction(panelAction_ ? &TestAsioInstall::RunPanelAction : nullptr, this);
}

void TestAsioInstall::RunPanelAction(void* install) {
  static_cast<TestAsioInstall*>(install)->panelAction_();
}

}  // namespace Testing
