# Copies the test plug-ins that the build made (NUVRA_TEST_PLUGINS) into
# the scratch folder, where the do-file finds them along S_ADO.
case $1 in
  setup) cp "$NUVRA_TEST_PLUGINS"/*.plugin . || exit 1 ;;
esac
exit 0
