// The headless program for node (direct access to the machine's files): the same command line
// as the desktop program without its window, so a level can be timed native against wasm.
#include "app/Options.h"

int main(int argc, char** argv) {
  App::Options options;
  if (const int code = App::ParseCommandLine(argc, argv, options); code >= 0) return code;
  return App::Run(options);
}
