// svg_plot: (plot helper)
