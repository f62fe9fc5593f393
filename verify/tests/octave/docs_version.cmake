# cmake -DVERSION=<version> -DDATE=<release date> -DSOURCE=<source tree> -P
# docs_version.cmake: fails unless README.md names the package of <version>
# and CHANGELOG.md has the heading of <version> released on <date>.
foreach(pair "README.md;velmora-${VERSION}.tar.gz" "CHANGELOG.md;\n## [${VERSION}] - ${DATE}\n")
  list(GET pair 0 doc)
  list(GET pair 1 expected)
  file(READ ${SOURCE}/${doc} text)
  string(FIND "${text}" "${expected}" at)
  if(at LESS 0)
    string(STRIP "${expected}" expected)
    message(FATAL_ERROR "${doc} does not say \"${expected}\", as the build's version "
                        "${VERSION} (${DATE}) has it")
  endif()
endforeach()
