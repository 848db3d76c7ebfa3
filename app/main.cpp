/*
 * Exits with the parser's code when it is not negative; otherwise runs with the window back end.
 */
#include "app/Options.h"
#include "app/Windowed.h"

int main(int argc, char** argv) {
  App::Options options;
  if (const int code = App::ParseCommandLine(argc, argv, options); code >= 0) return code;
  return App::Run(options, {App::RunWindowed, App::RunScreenshot});
}
