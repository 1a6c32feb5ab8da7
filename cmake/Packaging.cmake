# The assets beside the programs, and a Debian package of the whole installation (cpack in a
# build folder writes luckburrow_VERSION_ARCH.deb).
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/luckburrow)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME luckburrow)
set(CPACK_PACKAGE_VENDOR Vantorsoft)
set(CPACK_PACKAGE_CONTACT "Vantorsoft <games@vantorsoft.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Social-casino slot machine game with a daily tournament")
set(CPACK_PACKAGE_DESCRIPTION
    "One five-reel slot machine played for coins without cash value, with free spins, a pick\n"
    "bonus game, boosters, levels and a daily tournament leaderboard; with its par report tool\n"
    "and the tournament's score service.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# luckburrow-par --html draws its plots with matplotlib.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS python3-matplotlib)
# Only what install() names goes into the package (not test or benchmark programs).
set(CPACK_STRIP_FILES ON)
include(CPack)
