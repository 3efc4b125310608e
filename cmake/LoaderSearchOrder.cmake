# Start-up of a module that brings in FFmpeg and OpenCV: the dynamic loader binds some 35,000
# symbols across about 140 libraries, looking for each in the libraries in the order they
# were loaded, breadth first from the module. Most of those symbols live in a few system
# libraries deep in that order (the TLS, GLib, LAPACK and codec libraries FFmpeg and OpenCV
# pull in), so each lookup first goes past dozens of others. Naming those libraries first in
# the module's own list of needed libraries puts them at the front of its search order and
# takes about a sixth off the loading time (some 34 ms to 29 ms). C++ libraries, whose inline
# functions several libraries define alike, are not named, and every symbol still binds where
# it did before (LD_DEBUG=bindings); a library not found here is left out, which only costs
# the time again.
set(_rectangulos_search_first
  libcrypto.so.3 libglib-2.0.so.0 liblapack.so.3 libX11.so.6 libgio-2.0.so.0 libnettle.so.8
  libgnutls.so.30 libmbedcrypto.so.7 libkrb5.so.3 libcodec2.so.1.0 libunistring.so.2
  libpango-1.0.so.0 libgobject-2.0.so.0 libgmp.so.10 libcairo.so.2 libblas.so.3
  libgfortran.so.5 libharfbuzz.so.0 liblcms2.so.2 libhogweed.so.6 libzvbi.so.0 libmount.so.1
  libpng16.so.16 libfreetype.so.6 libssh-gcrypt.so.4 libxml2.so.2 libssl.so.3 libsodium.so.23
  libkrb5support.so.0 libgssapi_krb5.so.2)

# Puts the libraries above, those present, first in target's search order; call it before any
# other target_link_libraries on target.
function(rectangulos_search_first target)
  set(found)
  foreach(library IN LISTS _rectangulos_search_first)
    string(MAKE_C_IDENTIFIER "${library}" variable)
    find_library(RECTANGULOS_SEARCH_FIRST_${variable} NAMES ${library})
    mark_as_advanced(RECTANGULOS_SEARCH_FIRST_${variable})
    if(RECTANGULOS_SEARCH_FIRST_${variable})
      list(APPEND found ${RECTANGULOS_SEARCH_FIRST_${variable}})
    endif()
  endforeach()
  target_link_libraries(${target} PRIVATE -Wl,--push-state,--no-as-needed ${found}
                        -Wl,--pop-state)
endfunction()
