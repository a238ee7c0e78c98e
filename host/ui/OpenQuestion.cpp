/*
 * A plain counter, raised by each OpenQuestion built and lowered by each destroyed, answers
 * AnyOpen.
 */
#include "host/ui/OpenQuestion.h"

namespace Ombix::Kelvane {

namespace {

int openQuestions = 0;

}  // namespace

OpenQuestion::OpenQuestion() {
  ++openQuestions;
}

OpenQuestion::~OpenQuestion() {
  --openQuestions;
}

bool OpenQuestion::AnyOpen() {
  return openQuestions > 0;
}

}  // namespace Ombix::Kelvane
