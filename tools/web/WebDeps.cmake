# The browser build's libraries: built by tools/web/deps.sh from Debian's sources into one
# prefix (MH_WEB_DEPS), offered here under the same target names the desktop build finds on the
# system, so the rest of the build does not know the difference.
if(NOT MH_WEB_DEPS)
    message(FATAL_ERROR "the web build needs -DMH_WEB_DEPS=<prefix> (tools/web/build.sh sets it)")
endif()

function(mh_web_lib target)
    cmake_parse_arguments(ARG "" "" "LIBS;INCLUDES" ${ARGN})
    add_library(${target} INTERFACE IMPORTED GLOBAL)
    set(paths "")
    foreach(lib ${ARG_LIBS})
        list(APPEND paths ${MH_WEB_DEPS}/lib/lib${lib}.a)
    endforeach()
    set(includes "")
    foreach(dir ${ARG_INCLUDES})
        list(APPEND includes ${MH_WEB_DEPS}/include/${dir})
    endforeach()
    set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${paths}"
                                               INTERFACE_INCLUDE_DIRECTORIES "${includes}")
endfunction()

mh_web_lib(SDL2::SDL2 LIBS SDL2 INCLUDES .)
mh_web_lib(SQLite::SQLite3 LIBS sqlite3 INCLUDES .)
mh_web_lib(nlohmann_json::nlohmann_json INCLUDES .)
mh_web_lib(Threads::Threads)
mh_web_lib(BulletDynamics LIBS BulletDynamics INCLUDES bullet)
mh_web_lib(BulletCollision LIBS BulletCollision INCLUDES bullet)
mh_web_lib(LinearMath LIBS LinearMath INCLUDES bullet)
mh_web_lib(Recast LIBS Recast INCLUDES recastnavigation)
mh_web_lib(Detour LIBS Detour INCLUDES recastnavigation)
mh_web_lib(DetourCrowd LIBS DetourCrowd INCLUDES recastnavigation)
# WebGL 2 comes with the link options below; the GL headers the renderer includes are in the prefix.
mh_web_lib(GL INCLUDES .)
# Dear ImGui with its own copy of stb's rasteriser inside; stb's other headers are header-only.
mh_web_lib(imgui LIBS imgui INCLUDES imgui)
mh_web_lib(stb INCLUDES stb)
set(MH_WEB_SYSTEM_INCLUDES ${MH_WEB_DEPS}/include ${MH_WEB_DEPS}/include/bullet
    ${MH_WEB_DEPS}/include/recastnavigation ${MH_WEB_DEPS}/include/imgui ${MH_WEB_DEPS}/include/stb)
# emcc puts its own SDL 1 headers (sysroot/include/SDL) on the path; <SDL.h> must be SDL2's.
include_directories(BEFORE ${MH_WEB_DEPS}/include/SDL2)
