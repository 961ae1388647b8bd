// Stands for the virtual module in webpack and Rspack, whose resolvers only take files: the
// plugin's loader gives it its code (see webpack.js).
export default [];
