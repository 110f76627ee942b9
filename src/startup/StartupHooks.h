#pragma once
// StartupHooks: the hooks by which services of the lower layers reach services above them, installed
// once when the app starts, before the start-up scene opens. A lower layer cannot name what sits above
// it, so each of its services takes what it needs as callbacks, and this one place gives them all:
//   - the clock, identity, consent and device sources of the base utilities, the common query
//     parameters' values (identity, A/B values, attribution, rooted flag, fallback addresses), and
//     crash reporting as the error funnel's reporter;
//   - the error funnel as the engine's error sink, so that an exception thrown by a callback the
//     engine runs is reported like any other caught error and the frame goes on;
//   - the A/B values' start: the app platform's availability check, crash reporting switched on once
//     the platform is available, and the clearing of scheduled notifications;
//   - the app configuration: its server-log event, the consent wait it decides for the next launch,
//     and the current language's code;
//   - the privileges: the banner that goes when the skip-passive-ads right is granted;
//   - the life-cycle fan-out: the dynamic configuration's background step and the play log of a game
//     left by quitting;
//   - the socket's dialogs.
// Main thread only.
class StartupHooks {
public:
    static void Install();

private:
    static void InstallBaseSources();
    static void InstallErrorSink();
    static void InstallABCollaborators();
    static void InstallAppConfigCollaborators();
    static void InstallPrivilegeCollaborators();
    static void InstallAppStatusSteps();
};
