# Fails, naming the file and line, when the game or the engine reads the
# system's clock or calendar itself instead of asking the platform's wall
# clock (engine::platform::WallClockTicks). Only the desktop clock behind
# that interface may: every other reading would escape --wall-clock and the
# headless runs' fixed start. The account server, the tools, benchmarks and
# tests are programs of their own and are not looked at.
file(GLOB top LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
set(files "")
foreach(dir ${top})
  if(IS_DIRECTORY ${SOURCE_DIR}/${dir} AND NOT dir MATCHES "^(build.*|tests|server|bench|tools|\\..*)$")
    file(GLOB_RECURSE found ${SOURCE_DIR}/${dir}/*.h ${SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND files ${found})
  endif()
endforeach()
set(clock_reads "system_clock|localtime|gmtime|gettimeofday|CLOCK_REALTIME|std::time\\(|[^A-Za-z_:.>]time\\((nullptr|NULL|0)\\)|SDL_GetCurrentTime")
set(bad "")
foreach(f ${files})
  file(RELATIVE_PATH rel ${SOURCE_DIR} ${f})
  if(rel MATCHES "^engine/(.*/)?WallClock\\.cpp$")
    continue()  # the desktop clock itself
  endif()
  file(STRINGS ${f} lines REGEX "${clock_reads}")
  foreach(line ${lines})
    string(STRIP "${line}" line)
    if(NOT line MATCHES "^//")
      string(APPEND bad "${rel}: ${line}\n")
    endif()
  endforeach()
endforeach()
if(bad)
  message(FATAL_ERROR "read the game's clock through engine::platform::WallClockTicks(), not the system's:\n${bad}")
endif()
