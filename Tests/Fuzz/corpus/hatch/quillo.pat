;; Hatch patterns drawn for Quillo's roof sides, in inches.

*SPANISH3, Spanish roof tiles
0, 0,0, 0,0.5
90, 0,0, 0.25,0.5, 0.5,-0.25
45, 0,0.25, 0.3535534,0.3535534, 0.1767767,-0.5303301
135, 0.25,0.375, 0.3535534,0.3535534, 0.1767767,-0.5303301

*SBBRICKS, Stretcher bond bricks
0, 0,0, 0,0.25
90, 0,0, 0.25,0.25, 0.25,-0.25
