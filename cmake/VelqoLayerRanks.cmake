# The layers of src/ and which layers each one may use: a graph, not a chain. A folder of src/ is
# a layer; so is each part of src/platform that needs libraries of its own (platform/audio,
# platform/web …), while the rest of src/platform is the base layer "platform". A layer may use
# (include, link) the layers it names here and everything those may use, and nothing else: the
# speech layer, say, never reaches the widgets of uikit, and a feature reaches only the parts of
# the platform it names. A new folder under src/ (or a new part of src/platform) needs its line
# here: the configure step and the layering test refuse unknown folders.
#
# velqo_layer_uses(LAYER USED...)
macro(velqo_layer_uses layer)
  set(VELQO_LAYER_USES_${layer} ${ARGN})
  list(APPEND VELQO_LAYERS ${layer})
endmacro()

set(VELQO_LAYERS "")
# The base: log, defaults, dispatch, configuration, JSON, notifications, crash and shutdown
# handling, the loading of engine libraries. Qt Core and Network only.
velqo_layer_uses(platform)
# Parts of the platform, each with the libraries it needs.
set(VELQO_PLATFORM_PARTS audio speechsdk ondevice web ocr screen hotkey keychain qr)
velqo_layer_uses(platform/audio platform)        # libpulse
velqo_layer_uses(platform/speechsdk platform/audio) # OpenSSL
velqo_layer_uses(platform/ondevice platform)     # ICU
velqo_layer_uses(platform/web platform)          # Qt Widgets; the web engine is loaded on first use
velqo_layer_uses(platform/ocr platform)          # Qt Gui; Tesseract is loaded on first use
velqo_layer_uses(platform/screen platform)       # Qt Gui, xcb, Qt D-Bus (the desktop portal)
velqo_layer_uses(platform/hotkey platform/screen) # Qt Gui, xcb-keysyms, the portal's requests
velqo_layer_uses(platform/keychain platform)     # libsecret is loaded on first use
velqo_layer_uses(platform/qr platform)           # libqrencode, Qt Gui

# The models, the REST client and the subtitle options, without widgets.
velqo_layer_uses(core platform platform/keychain)
# Widgets: toasts, tips, overlays, the windows of the subtitle options.
velqo_layer_uses(uikit core platform/web platform/audio)
# Recorders, socket clients and engines, without widgets.
velqo_layer_uses(speech core platform/speechsdk platform/ondevice)
# The database, saved sessions, recordings and export, without widgets.
velqo_layer_uses(history core platform/audio)
# The history pages.
velqo_layer_uses(historyui history uikit)
# The running session of a speech page, without widgets.
velqo_layer_uses(session speech history)

# Features: each names what it uses.
velqo_layer_uses(live session historyui)
velqo_layer_uses(meeting session uikit platform/qr)
velqo_layer_uses(screen uikit platform/ocr platform/screen platform/hotkey)
velqo_layer_uses(picture uikit)
velqo_layer_uses(document uikit)
velqo_layer_uses(ai session uikit)
velqo_layer_uses(signin uikit)
velqo_layer_uses(settings historyui speech)
velqo_layer_uses(account historyui platform/qr)
velqo_layer_uses(onboarding uikit)
velqo_layer_uses(home uikit)
set(VELQO_FEATURE_FOLDERS
  live meeting screen picture document ai signin settings account onboarding home)

velqo_layer_uses(app ${VELQO_FEATURE_FOLDERS})

# The layers that show nothing: every part of the platform but the web views, core, the speech
# layer, the data of history and the live-session core. Whatever they use, none of them links a
# library matching VELQO_WIDGET_LIBRARY_PATTERN (widgets, SVG, the web engine), so a program
# made of them (the speech client, a capture tool) loads none of those: the configure step
# refuses such a link (cmake/VelqoLayerLinks.cmake).
set(VELQO_WIDGET_FREE_LAYERS platform platform/audio platform/speechsdk platform/ondevice platform/ocr
  platform/screen platform/hotkey platform/keychain platform/qr core speech history session)
set(VELQO_WIDGET_LIBRARY_PATTERN
  "^Qt[0-9]*::(Widgets|OpenGLWidgets|Svg|SvgWidgets|WebEngine[A-Za-z]*|WebChannel[A-Za-z]*)$")

# The layer a path under src/ belongs to ("platform/audio/PulseConnection.h" -> platform/audio,
# "platform/log/LogPrint.h" -> platform, "core/AESCode.h" -> core); "" for a path outside every
# layer (a system header such as <sys/types.h>).
function(velqo_layer_of path out_var)
  string(REGEX MATCH "^[a-z]+" top "${path}")
  set(layer "")
  if(top STREQUAL "platform")
    set(layer platform)
    string(REGEX MATCH "^platform/([a-z]+)/" part "${path}")
    if(part AND CMAKE_MATCH_1 IN_LIST VELQO_PLATFORM_PARTS)
      set(layer platform/${CMAKE_MATCH_1})
    endif()
  elseif(top IN_LIST VELQO_LAYERS)
    set(layer ${top})
  endif()
  set(${out_var} "${layer}" PARENT_SCOPE)
endfunction()

# Every layer `layer` may use, itself included.
function(velqo_layer_reach layer out_var)
  set(reach ${layer})
  set(todo ${layer})
  while(todo)
    list(POP_FRONT todo l)
    foreach(u ${VELQO_LAYER_USES_${l}})
      if(NOT u IN_LIST reach)
        list(APPEND reach ${u})
        list(APPEND todo ${u})
      endif()
    endforeach()
  endwhile()
  set(${out_var} ${reach} PARENT_SCOPE)
endfunction()

# Sets out_var to TRUE when layer `from` may use layer `to`, FALSE otherwise; fails when either
# is not a known layer.
function(velqo_layer_may_use from to out_var)
  foreach(f ${from} ${to})
    if(NOT f IN_LIST VELQO_LAYERS)
      message(FATAL_ERROR "src/${f} is not a known layer: add it to cmake/VelqoLayerRanks.cmake")
    endif()
  endforeach()
  velqo_layer_reach(${from} reach)
  if(to IN_LIST reach)
    set(${out_var} TRUE PARENT_SCOPE)
  else()
    set(${out_var} FALSE PARENT_SCOPE)
  endif()
endfunction()
