# Fails, naming the file and line, when an engine file includes anything by
# a quoted path that is not engine/... (a relative path to game code would
# slip past the include root).
file(GLOB_RECURSE files ${SOURCE_DIR}/engine/*.h ${SOURCE_DIR}/engine/*.cpp)
set(bad "")
foreach(f ${files})
  file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${lines})
    if(NOT line MATCHES "#[ \t]*include[ \t]*\"engine/[A-Za-z0-9_]+\\.h\"")
      file(RELATIVE_PATH rel ${SOURCE_DIR} ${f})
      string(APPEND bad "${rel}: ${line}\n")
    endif()
  endforeach()
endforeach()
if(bad)
  message(FATAL_ERROR "engine files may include only engine/<Name>.h:\n${bad}")
endif()
