#pragma once

/*
 * Reading a stored date as local time asks the C library for the time zone every time. Without TZ in the
 * environment the library checks the system's zone file on each of those calls (a file system call per date);
 * naming that same file in TZ lets it keep what it read. Called once at start-up, before any thread starts.
 * An explicit TZ, even an empty one (UTC), is left as it is.
 */
namespace LocalTime {
void pinZone();
} // namespace LocalTime
