// Placeholder until the driver lands.
namespace vorn::lib {}
