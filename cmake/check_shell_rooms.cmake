# Fails when a unit includes a folder that stands above its own: a shell folder may include
# only itself and the folders its row names, and the layers below the shell (and the
# platform) include no shell folder at all. Each shell unit lives in one of the folders.
#
#   folder     may include
cmake_policy(VERSION 3.25)
set(_rows
  "services:"
  "actions:services"
  "help:services"
  "windows:services"
  "export:services"
  "editor:actions,services"
  "main:services,actions,help,windows,export,editor")

set(_bad "")
set(_known "")
foreach(row IN LISTS _rows)
  string(REPLACE ":" ";" _parts "${row}")
  list(GET _parts 0 _folder)
  list(LENGTH _parts _n)
  set(_allowed_${_folder} ${_folder})
  if(_n GREATER 1)
    list(GET _parts 1 _below)
    string(REPLACE "," ";" _below "${_below}")
    list(APPEND _allowed_${_folder} ${_below})
  endif()
  list(APPEND _known ${_folder})
endforeach()

# Every file of the shell is in a known folder, one level down.
file(GLOB_RECURSE _shell_files RELATIVE ${ROOT}/shell ${ROOT}/shell/*.h ${ROOT}/shell/*.cpp)
foreach(rel IN LISTS _shell_files)
  string(REPLACE "/" ";" _path "${rel}")
  list(LENGTH _path _depth)
  list(GET _path 0 _folder)
  if(NOT _depth EQUAL 2 OR NOT _folder IN_LIST _known)
    list(JOIN _known ", " _names)
    list(APPEND _bad "shell/${rel}: not in one of the shell's folders (${_names})")
    continue()
  endif()
  file(STRINGS ${ROOT}/shell/${rel} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS _lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" _inc "${line}")
    if(_inc MATCHES "\\.\\./")
      list(APPEND _bad "shell/${rel}: includes \"${_inc}\" by a path that climbs out of its folder")
    elseif(_inc MATCHES "^shell/([^/]+)/")
      set(_target ${CMAKE_MATCH_1})
      if(NOT _target IN_LIST _allowed_${_folder})
        list(APPEND _bad "shell/${rel}: the ${_folder} folder includes \"${_inc}\" from the ${_target} folder, which stands above it or beside it")
      endif()
    elseif(_inc MATCHES "^shell/")
      list(APPEND _bad "shell/${rel}: includes \"${_inc}\", which is in none of the shell's folders")
    endif()
  endforeach()
endforeach()

# The layers below the shell include none of it.
foreach(dir common import plot options platform)
  file(GLOB_RECURSE _files ${ROOT}/${dir}/*.h ${ROOT}/${dir}/*.cpp)
  foreach(f IN LISTS _files)
    file(STRINGS ${f} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"shell/")
    if(_lines)
      list(APPEND _bad "${f}: includes the shell: ${_lines}")
    endif()
  endforeach()
endforeach()

if(_bad)
  list(JOIN _bad "\n" _msg)
  message(FATAL_ERROR "Includes against the order of the folders:\n${_msg}")
endif()
message(STATUS "the shell's folders include only their own and those below")
