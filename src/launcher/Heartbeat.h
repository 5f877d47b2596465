#pragma once
// A scene object that logs a line at a steady rhythm: the smallest living
// scene, for smoke tests of the command line and the frame loop.

#include <string>

#include "platform/core/Behaviour.h"

namespace Arena {

class Heartbeat : public Behaviour {
 public:
  void Start() override;
  void Update() override;
  void Reflect(Fields& f) override;

  /// Seconds of game time between two lines.
  float interval = 1.0f;
  /// The text logged, followed by the beat number.
  std::string text = "beat";

 private:
  float next_ = 0;
  int beats_ = 0;
};

}  // namespace Arena
