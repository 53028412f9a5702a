// ZRUtilsTest: the headless fixture with the process as new (resetProcessState, before and
// after each test), a scripted host installed and the silent audio backend.
#pragma once

#include <memory>

#include "engine/audio/audio_engine.h"
#include "engine/audio/silent_audio_backend.h"
#include "framework/utils/zr_utils.h"
#include "tests/framework/utils/scripted_bridge_host.h"
#include "tests/harness/headless_test.h"
#include "tests/harness/process_reset.h"

class ZRUtilsTest : public engine::testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    whelpwise_testing::resetProcessState();
    host_ = std::make_shared<ScriptedBridgeHost>();
    ZRUtils::setBridgeHost(host_);
    audio_ = engine::AudioEngine::useSilentBackend();
  }
  void TearDown() override {
    ZRUtils::setBridgeHost(nullptr);
    engine::AudioEngine::end();
    HeadlessTest::TearDown();
    whelpwise_testing::resetProcessState();
  }

  ScriptedBridgeHost& host() { return *host_; }
  engine::SilentAudioBackend& audio() { return *audio_; }

 private:
  std::shared_ptr<ScriptedBridgeHost> host_;
  engine::SilentAudioBackend* audio_ = nullptr;
};
