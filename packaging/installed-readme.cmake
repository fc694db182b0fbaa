# The README as the package installs it: the parts about the source tree (between the lines
# "<!-- source tree -->" and "<!-- /source tree -->") left out, so that it names only what
# the package holds. cmake -DSOURCE=README.md -DOUTPUT=... -P installed-readme.cmake
file(READ ${SOURCE} text)
string(REGEX REPLACE "<!-- source tree -->[^<]*(<[^!][^<]*)*<!-- /source tree -->\n?" "" text "${text}")
if(text MATCHES "source tree -->")
  message(FATAL_ERROR "${SOURCE}: a source tree part without its end")
endif()
string(REGEX REPLACE "\n\n\n+" "\n\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
