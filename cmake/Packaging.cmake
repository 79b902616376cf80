# The Debian package of the tools (cpack -G DEB in the build tree, or
# `cmake --build build --target package`): the assistant, the plug-in and its
# libraries, limscan, limview, limstamp, textpdf and the print system's files,
# installed under /usr. The libraries' packages come from dpkg-shlibdeps; the
# rest is what the programs use at run time without linking it: the face the
# hidden word is drawn with, and the print system's filters around limstamp
# (pdftopdf before it, Ghostscript's gstoraster after it for the raster
# printer).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME latentimagemark)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${LIM_VENDOR}")
set(CPACK_PACKAGE_CONTACT "Latent image mark maintainers <maintainers@latentimagemark.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Latent-image security pattern: plug-in, assistant, reader and CUPS print filter")
set(CPACK_PACKAGE_DESCRIPTION
  "A page background of clustered and single dots that shows a hidden word on a photocopy and carries a
compressed, Reed-Solomon coded tracking record. The plug-in library and the assistant that generate it,
limscan that reads the record back from a scan, limview, textpdf, and limstamp, which lays the pattern on
every page of a print job as a CUPS filter (PPDs for a PDF and a 600-dpi raster printer included).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, cups-filters, ghostscript")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups")
# The libraries' own folder, for dpkg-shlibdeps to resolve them there.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)
# A running scheduler reads the new content type when it reloads.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/debian/postinst ${CMAKE_CURRENT_LIST_DIR}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
