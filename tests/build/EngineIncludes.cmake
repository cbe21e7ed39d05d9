# The engine's include rules, naming the file and line of every break:
# - an engine file includes by a quoted path only engine/<module>.h (a
#   module's public header) or engine/<own module>/<Name>.h (a relative path
#   to game code would slip past the include root);
# - modules build on the ones before them in ENGINE_MODULES: a module's file
#   includes the public header of an earlier module only, never a later one,
#   except the few back edges listed below (each of them a .cpp; no header
#   runs back, so the public headers never include each other in a circle);
# - a public header includes only its own module's files;
# - everything outside engine/ includes the public headers only.
cmake_policy(SET CMP0057 NEW)
set(ENGINE_MODULES base platform store http input core physics render ui audio video ads)
# Back edges left in the engine's implementation files, as "file -> module".
# The list is exact: a new back edge fails, and so does one listed here that
# is gone, so the list only ever shrinks.
set(ENGINE_BACK_EDGES
  # The frame loop runs the physics steps and the ads' frame.
  "core/Game.cpp -> physics" "core/Game.cpp -> ads"
  # A scene owns its physics world.
  "core/Scene.cpp -> physics"
  # The devices hand events to the game and to the UI's pointers.
  "input/Devices.cpp -> core" "input/Devices.cpp -> ui"
  # The character motor shows its state on the object's animator.
  "physics/CharacterMotor.cpp -> render"
  # Toasts are drawn by the renderer, which draws the canvases; the canvases draw their videos.
  "platform/Toasts.cpp -> render" "render/Renderer.cpp -> ui" "ui/UIDraw.cpp -> video")

set(bad "")
set(found_edges "")
file(GLOB module_headers RELATIVE ${SOURCE_DIR}/engine ${SOURCE_DIR}/engine/*.h)
foreach(h ${module_headers})
  string(REGEX REPLACE "\\.h$" "" m ${h})
  if(NOT m IN_LIST ENGINE_MODULES)
    string(APPEND bad "engine/${h}: not the public header of a module in ENGINE_MODULES\n")
  endif()
endforeach()

foreach(module ${ENGINE_MODULES})
  list(FIND ENGINE_MODULES ${module} rank)
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}/engine
       ${SOURCE_DIR}/engine/${module}/*.h ${SOURCE_DIR}/engine/${module}/*.cpp)
  list(APPEND files ${module}.h)
  foreach(rel ${files})
    file(STRINGS ${SOURCE_DIR}/engine/${rel} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      if(line MATCHES "#[ \t]*include[ \t]*\"engine/${module}/[A-Za-z0-9_]+\\.h\"")
        continue()  # its own module
      endif()
      if(rel STREQUAL "${module}.h")
        string(APPEND bad "engine/${rel}: a public header includes only its module's files: ${line}\n")
      elseif(NOT line MATCHES "#[ \t]*include[ \t]*\"engine/([a-z]+)\\.h\"")
        string(APPEND bad "engine/${rel}: may include only engine/<module>.h or engine/${module}/<Name>.h: ${line}\n")
      else()
        set(target ${CMAKE_MATCH_1})
        list(FIND ENGINE_MODULES ${target} target_rank)
        if(target_rank LESS 0)
          string(APPEND bad "engine/${rel}: no module named ${target}: ${line}\n")
        elseif(NOT target_rank LESS rank)
          set(edge "${rel} -> ${target}")
          if(rel MATCHES "\\.cpp$" AND edge IN_LIST ENGINE_BACK_EDGES)
            list(APPEND found_edges "${edge}")
          else()
            string(APPEND bad "engine/${rel}: ${module} comes before ${target} (ENGINE_MODULES): ${line}\n")
          endif()
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()
foreach(edge ${ENGINE_BACK_EDGES})
  if(NOT edge IN_LIST found_edges)
    string(APPEND bad "ENGINE_BACK_EDGES lists \"${edge}\", which is gone: take it off the list\n")
  endif()
endforeach()

# Outside the engine: its public headers only.
set(outside "")
foreach(dir progress level player hazards enemies menu ads online app tools bench tests server)
  file(GLOB_RECURSE dir_files ${SOURCE_DIR}/${dir}/*.h ${SOURCE_DIR}/${dir}/*.cpp)
  list(APPEND outside ${dir_files})
endforeach()
foreach(f ${outside})
  file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"engine/")
  foreach(line ${lines})
    if(NOT line MATCHES "#[ \t]*include[ \t]*\"engine/[a-z]+\\.h\"")
      file(RELATIVE_PATH rel ${SOURCE_DIR} ${f})
      string(APPEND bad "${rel}: outside the engine only engine/<module>.h is included: ${line}\n")
    endif()
  endforeach()
endforeach()

if(bad)
  message(FATAL_ERROR "engine include rules broken:\n${bad}")
endif()
