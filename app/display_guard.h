// The start of a window program without a display. Qt answers a platform it
// cannot open (no DISPLAY, a display that does not answer) with a fatal
// message and an abort; a user is better served by one line saying what is
// missing and how to draw the listing without a window.
#ifndef APP_DISPLAY_GUARD_H_
#define APP_DISPLAY_GUARD_H_

namespace rungwise {

// From here until EndStartUp, Qt's platform messages are held back, and a
// platform that cannot start ends the program `program` (its argv[0]) with
// that line on standard error and exit code 1.
void GuardStartUp(const char* program);
// The application object exists: messages pass as before.
void EndStartUp();

}  // namespace rungwise

#endif  // APP_DISPLAY_GUARD_H_
