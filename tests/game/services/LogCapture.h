#pragma once

#include "tests/support/LogCapture.h"

namespace ServicesTest {

using TestSupport::LogCapture;

}  // namespace ServicesTest
