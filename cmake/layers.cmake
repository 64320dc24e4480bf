# layers.cmake -- the engine's layers, bottom to top. A file under
# engine/<module>/ may include headers of its own module and of the modules
# of lower layers, never of a higher layer or of a peer on its own layer.
# Modules named together on one line are peers (sprite and audio). A new
# subsystem gets a folder and its line here, at the layer it sits on.
#
#   core       values, tables, errors, timing, registries, launch options
#   platform   the only code that includes SDL, GL or the system's headers
#   image      bitmaps and the image codecs
#   data       containers, streams, buffers, files and save paths, INI, HTTP
#   datafile   the FORM container, its chunk registry and the code chunks
#   script     script objects as ECMAScript objects: properties, conversions
#   input      keyboard and mouse, record and playback, gamepads
#   gfx        renderer, textures, surfaces, cameras, the window bridge
#   sprite audio
#   object     instances, objects, events, collision, motion, paths, and
#              the running world: active list, deferred lists, room change
#   vm         the bytecode interpreter: verified buffers, loops, breakpoints
#   net        sockets, servers, the socket pool, reliable datagrams
#   room       rooms, layers, room drawing, the run state
#   particles  particle types, systems, emitters, their drawing, the effects
#   physics    the room physics world on Box2D, its bodies, joints and particles
#   services   platform services: achievement cache, queued script calls,
#              URLs and relaunch, text and file digests
#   store      the optional store client library: loading, start-up, its
#              user, cloud-file, workshop and stats services
#   debugger   the remote debugger: its server, state writers, structure dump
#   builtins   built-in families over the logic below
#   extensions the data file's native extension packages
#   draw       drawing and resource built-ins
#   game_api   the one header compiled game code includes
#   app        the shell: start-up, the frame loop, room switching
set(TUFFET_LAYERS
  "core"
  "platform"
  "image"
  "data"
  "datafile"
  "script"
  "input"
  "gfx"
  "sprite audio"
  "object"
  "vm"
  "net"
  "room"
  "particles physics"
  "services"
  "store"
  "debugger"
  "builtins"
  "extensions"
  "draw"
  "game_api"
  "app")

# Only these modules may include the window, GL and operating-system headers.
set(TUFFET_SYSTEM_HEADER_MODULES "platform")
# The one engine header game code includes.
set(TUFFET_GAME_HEADER "engine/game_api/compiled_code.h")
