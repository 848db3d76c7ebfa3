namespace Sdk {

/// Version of the local stand-ins for the outside services.
const char* Version() {
  return "0.1.0";
}

}  // namespace Sdk
