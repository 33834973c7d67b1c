# Reads every #include of the game's own headers in game/ against the floor
# table below: a file may include headers of its own folder's floor and of
# lower floors only. Of the engine a game file includes the foundation
# (core/base/) and the rooms' face headers (<room>/face/) only. Files of the
# engine include nothing of the game.
# Run with -DROOT=<a tree holding engine/ and game/>.
#
# The floors, lowest first. Types declare their operations where lower floors
# need to call them; the operations are defined in the folder of their
# concern, which includes what it needs from below.
set(floors
  util            # text utilities
  config          # the settings file
  assets          # registry, resource pack, media list, font packs, model data
  world/procgen   # texture generator, planet jobs, sky generator: below the
                  # world, since the universe holds its sky generator
  world           # two-part positions, the solar system and its build, the
                  # planet generator's steps over the universe's bodies
  objects         # space objects, entity list, spawning, spatial grid, radar,
                  # the geometry shared down to the grid and the radar
  view            # camera
  audio           # positional sound and the engine hum
  controls        # the input layer's records (bindings, binding menu, power
                  # pips, vocabulary), read by the HUD, combat, AI and flight
  hud             # panels, text labels, gauges, target panel, messages, holograms
  combat          # weapons, shots, collisions, damage, flashes
  ai              # ship AI
  ships           # flight and power pips, drive, navigation target, autopilot
  universe        # universe update, far pass, dust and traffic, spawning
  app             # game object, hooks, states, start-up, restart, screenshots
  input           # profiles, input layer, actions, binding menu: they drive
                  # the game object's state, restart and views
  program)        # the program's own translation unit

set(failures)
file(GLOB_RECURSE game_files RELATIVE ${ROOT}/game ${ROOT}/game/*.h ${ROOT}/game/*.cpp)
foreach(file ${game_files})
  get_filename_component(folder ${file} DIRECTORY)
  list(FIND floors "${folder}" floor)
  if(floor EQUAL -1)
    list(APPEND failures "game/${file}: its folder \"${folder}\" has no floor")
    continue()
  endif()
  file(STRINGS ${ROOT}/game/${file} includes REGEX "^#include \"")
  foreach(line ${includes})
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
    if(NOT header MATCHES "^game/")
      if(NOT header MATCHES "^(core/base|[^/]+/face)/")
        list(APPEND failures "game/${file} includes the engine beyond its face: ${header}")
      endif()
      continue()
    endif()
    string(REGEX REPLACE "^game/" "" header "${header}")
    get_filename_component(header_folder ${header} DIRECTORY)
    list(FIND floors "${header_folder}" header_floor)
    if(header_floor GREATER floor)
      list(APPEND failures "game/${file} includes a higher floor: game/${header}")
    endif()
  endforeach()
endforeach()

file(GLOB_RECURSE engine_files ${ROOT}/engine/*.h ${ROOT}/engine/*.cpp ${ROOT}/engine/*.c)
foreach(file ${engine_files})
  file(STRINGS ${file} includes REGEX "^#include [\"<]game/")
  if(includes)
    file(RELATIVE_PATH rel ${ROOT} ${file})
    list(APPEND failures "${rel} includes the game: ${includes}")
  endif()
endforeach()

if(failures)
  string(REPLACE ";" "\n  " text "${failures}")
  message(FATAL_ERROR "Floors broken:\n  ${text}")
endif()
